#include "game/runner/hazards/TimedSlide.h"

#include "engine/anim/Tween.h"
#include "engine/core/Transform.h"
#include "game/runner/hazards/HazardProximity.h"

namespace game {

using namespace engine;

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
    Tween::MoveTo(self, self.Position() + direction_ * moveDistance, moveSpeed);
}

bool TimedSlide::RunnerIsNear() {
    return HazardProximity::IsNear(player, GetTransform(), activateDistance);
}

}  // namespace game
