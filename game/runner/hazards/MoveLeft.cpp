/*
 * The wake test ignores x and y, so a runner far to the side still sets off the slide; the log
 * line is written only when the test passes.
 */
#include "game/runner/hazards/MoveLeft.h"

#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "game/runner/hazards/HazardProximity.h"

namespace game {

using namespace engine;

void MoveLeft::Describe(TypeBuilder<MoveLeft>& type) {
    DescribeSlide(type);
}

bool MoveLeft::RunnerIsNear() {
    if (!HazardProximity::IsNearAlongTrack(player, GetTransform(), activateDistance))
        return false;
    Log::Write("Moving..");
    return true;
}

}  // namespace game
