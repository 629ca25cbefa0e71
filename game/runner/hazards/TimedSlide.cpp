/*
 * Start looks up the runner once, and Update polls until the slide is due, then hands the whole
 * move to a single tween and does nothing in later frame steps.
 */
#include "game/runner/hazards/TimedSlide.h"

#include "engine/anim/Tween.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "game/runner/hazards/Backward.h"
#include "game/runner/hazards/HazardProximity.h"
#include "game/runner/hazards/MoveForward.h"

namespace game {

using namespace engine;

void Backward::Describe(TypeBuilder<Backward>& type) {
    DescribeSlide(type);
}

void MoveForward::Describe(TypeBuilder<MoveForward>& type) {
    DescribeSlide(type);
}

void TimedSlide::Start() {
    player = HazardProximity::FindPlayer(Owner());
}

void TimedSlide::Update() {
    if (isMovingStarted)
        return;
    if (activateDistance > 0.0f && !RunnerIsNear())
        return;
    isMovingStarted = true;
    Transform& self = GetTransform();
    // The end point is fixed from the position in this step: from x = 2 with direction (-1, 0, 0)
    // and distance 3, the object ends at x = -1.
    Tween::MoveTo(self, self.Position() + direction_ * moveDistance, moveSpeed);
}

bool TimedSlide::RunnerIsNear() {
    return HazardProximity::IsNear(player, GetTransform(), activateDistance);
}

}  // namespace game
