/*
 * Answers the slide's wake test by straight-line distance, after logging the figures it is based
 * on.
 */
#include "game/runner/hazards/MoveRight.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "game/runner/hazards/HazardProximity.h"

namespace game {

using namespace engine;

void MoveRight::Describe(TypeBuilder<MoveRight>& type) {
    DescribeSlide(type);
}

void MoveRight::Start() {
    TimedSlide::Start();
    // The two labels take 41 characters, which leaves 39 for the numbers before the string has to
    // grow.
    line.reserve(80);
}

bool MoveRight::RunnerIsNear() {
    const float distance = HazardProximity::Distance(player, GetTransform());
    // Without a runner Distance is -1, and no line is written.
    if (distance >= 0.0f) {
        line.clear();
        line += "MoveRight distance = ";
        line += Log::Number(std::abs(distance));
        line += " activateDistance = ";
        line += Log::Number(activateDistance);
        Log::Write(line);
    }
    return HazardProximity::IsNear(player, GetTransform(), activateDistance);
}

}  // namespace game
