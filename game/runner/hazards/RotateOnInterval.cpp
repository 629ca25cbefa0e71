#include "game/runner/hazards/RotateOnInterval.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/runner/hazards/HazardProximity.h"

using namespace engine;

void RotateOnInterval::Describe(TypeBuilder<RotateOnInterval>& type) {
    type.Field("activateDistance", &RotateOnInterval::activateDistance)
        .Field("rotateDirection", &RotateOnInterval::rotateDirection)
        .Field("rotationTime", &RotateOnInterval::rotationTime)
        .Field("rotationInterval", &RotateOnInterval::rotationInterval)
        .Field("rotationValue", &RotateOnInterval::rotationValue)
        .State("player", &RotateOnInterval::player)
        .State("isRotate", &RotateOnInterval::isRotate)
        .State("angles", &RotateOnInterval::angles);
}

void RotateOnInterval::Start() {
    player = HazardProximity::FindPlayer(Owner());
    if (activateDistance <= 0.0f) {
        isRotate = true;
        StartSequence(RotateObject());
    }
}

void RotateOnInterval::Update() {
    if (activateDistance > 0.0f && !isRotate &&
        HazardProximity::IsNear(player, GetTransform(), activateDistance)) {
        isRotate = true;
        StartSequence(RotateObject());
        Log::Write("Rotation started...");
    }
}

Sequence RotateOnInterval::RotateObject() {
    angles = GetTransform().EulerAngles();
    for (;;) {
        if (angles.y <= -360.0f || angles.y >= 360.0f)
            angles.y = 0.0f;
        angles.y += rotateDirection == direction::right ? rotationValue : -rotationValue;
        Tween::RotateTo(GetTransform(), angles, rotationTime);
        co_await Wait{rotationTime + rotationInterval};
    }
}
