/*
 * Starts one tween per object on waking and keeps no track of them afterwards.
 */
#include "game/runner/hazards/MoveTo.h"

#include "engine/anim/Tween.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

namespace game {

using namespace engine;

void MoveTo::Describe(TypeBuilder<MoveTo>& type) {
    type.Field("activateDistance", &MoveTo::activateDistance)
        .Field("moveTime", &MoveTo::moveTime)
        .Field("moveObjects", &MoveTo::moveObjects)
        .Field("targets", &MoveTo::targets)
        .SameLength("moveObjects", &MoveTo::moveObjects, "targets", &MoveTo::targets);
    DescribeWaking(type, "isMovingStarted");
}

void MoveTo::Woken(bool /*atStart*/) {
    // One index serves both lists, so the loop relies on the equal lengths declared in Describe; a
    // shorter targets list would be read past its end.
    for (size_t i = 0; i < moveObjects.size(); ++i)
        Tween::MoveTo(moveObjects[i]->GetTransform(), targets[i]->GetTransform().Position(), moveTime);
}

}  // namespace game
