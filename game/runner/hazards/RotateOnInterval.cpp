/*
 * Counts the yaw in target and starts one tween per step, reading the object's rotation only once,
 * before the first step.
 */
#include "game/runner/hazards/RotateOnInterval.h"

#include "engine/anim/Tween.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

namespace game {

using namespace engine;

void RotateOnInterval::Describe(TypeBuilder<RotateOnInterval>& type) {
    DescribeTurner(type, "angles");
}

Sequence RotateOnInterval::Turns() {
    target = GetTransform().EulerAngles();
    for (;;) {
        // Checked before the step is added, so a target may pass 360: steps of 100 from 0 run 300,
        // 400, then 100.
        if (target.y <= -360.0f || target.y >= 360.0f)
            target.y = 0.0f;
        target.y += rotateDirection == direction::right ? rotationValue : -rotationValue;
        Tween::RotateTo(GetTransform(), target, rotationTime);
        co_await Wait{rotationTime + rotationInterval};
    }
}

}  // namespace game
