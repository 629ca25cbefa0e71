/*
 * Runs an endless sequence that starts a timed move and waits it out before starting the opposite
 * one.
 */
#include "game/runner/hazards/ContinuousMove.h"

#include "engine/anim/Tween.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

namespace game {

using namespace engine;

void ContinuousMove::Describe(TypeBuilder<ContinuousMove>& type) {
    // The minimum length of 2 is what lets MoveObject index the markers without a test.
    type.Field("time", &ContinuousMove::time)
        .Field("movePoints", &ContinuousMove::movePoints)
        .Field("moveObject", &ContinuousMove::moveObject)
        .MinLength("movePoints", &ContinuousMove::movePoints, 2);
}

void ContinuousMove::Start() {
    StartSequence(MoveObject());
}

Sequence ContinuousMove::MoveObject() {
    for (;;) {
        Tween::MoveTo(moveObject->GetTransform(), movePoints[1]->GetTransform().Position(), time);
        // With a time of 0.5 the wait is 0.7 s, so there and back takes 1.4 s.
        co_await Wait{time + 0.2f};
        Tween::MoveTo(moveObject->GetTransform(), movePoints[0]->GetTransform().Position(), time);
        co_await Wait{time + 0.2f};
    }
}

}  // namespace game
