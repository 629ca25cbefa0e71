#include "game/runner/hazards/Pendulum.h"

#include "engine/anim/Tween.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

namespace game {

using namespace engine;

void Pendulum::Describe(TypeBuilder<Pendulum>& type) {
    DescribeTurner(type, "PnedulumValue");
}

void Pendulum::Start() {
    IntervalTurner::Start();
    // Set after the start above, so that a pendulum started at once first swings to upright.
    target = glm::vec3(0.0f, 0.0f, rotateDirection == direction::left ? rotationValue : -rotationValue);
}

Sequence Pendulum::Turns() {
    Tween::RotateTo(GetTransform(), target, rotationTime);
    co_await Wait{rotationTime + rotationInterval};
    for (;;) {
        target.z = -target.z;
        Tween::RotateTo(GetTransform(), target, rotationTime);
        co_await Wait{rotationTime + rotationInterval};
    }
}

}  // namespace game
