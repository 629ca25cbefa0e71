#include "game/runner/hazards/Pendulum.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/runner/hazards/HazardProximity.h"

using namespace engine;

void Pendulum::Describe(TypeBuilder<Pendulum>& type) {
    type.Field("activateDistance", &Pendulum::activateDistance)
        .Field("rotateDirection", &Pendulum::rotateDirection)
        .Field("rotationTime", &Pendulum::rotationTime)
        .Field("rotationInterval", &Pendulum::rotationInterval)
        .Field("rotationValue", &Pendulum::rotationValue)
        .State("player", &Pendulum::player)
        .State("isRotate", &Pendulum::isRotate)
        .State("PnedulumValue", &Pendulum::PnedulumValue);
}

void Pendulum::Start() {
    player = HazardProximity::FindPlayer(Owner());
    if (activateDistance <= 0.0f) {
        isRotate = true;
        StartSequence(Swing());
    }
    // Set after the start above, so that a pendulum started at once first swings to upright.
    PnedulumValue =
        glm::vec3(0.0f, 0.0f, rotateDirection == direction::left ? rotationValue : -rotationValue);
}

void Pendulum::Update() {
    if (activateDistance > 0.0f && !isRotate &&
        HazardProximity::IsNear(player, GetTransform(), activateDistance)) {
        isRotate = true;
        StartSequence(Swing());
        Log::Write("Rotation started...");
    }
}

Sequence Pendulum::Swing() {
    Tween::RotateTo(GetTransform(), PnedulumValue, rotationTime);
    co_await Wait{rotationTime + rotationInterval};
    for (;;) {
        PnedulumValue.z = -PnedulumValue.z;
        Tween::RotateTo(GetTransform(), PnedulumValue, rotationTime);
        co_await Wait{rotationTime + rotationInterval};
    }
}
