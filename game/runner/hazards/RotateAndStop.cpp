/*
 * Gives an object a single turn about the vertical. Start or Update picks the moment and sets
 * isRotate, which is never cleared, so the turn is not repeated. Turn works out the final angles
 * and hands them to a tween.
 */
#include "game/runner/hazards/RotateAndStop.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Tween.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/runner/hazards/HazardProximity.h"

using namespace engine;

void RotateAndStop::Describe(TypeBuilder<RotateAndStop>& type) {
    type.Field("activateDistance", &RotateAndStop::activateDistance)
        .Field("rotateDirection", &RotateAndStop::rotateDirection)
        .Field("time", &RotateAndStop::time)
        .Field("rotationValue", &RotateAndStop::rotationValue)
        .State("player", &RotateAndStop::player)
        .State("isRotate", &RotateAndStop::isRotate);
}

void RotateAndStop::Start() {
    player = HazardProximity::FindPlayer(Owner());
    if (activateDistance <= 0.0f) {
        isRotate = true;
        StartSequence(Turn());
    }
}

void RotateAndStop::Update() {
    if (activateDistance > 0.0f && !isRotate &&
        HazardProximity::IsNear(player, GetTransform(), activateDistance)) {
        isRotate = true;
        StartSequence(Turn());
    }
}

Sequence RotateAndStop::Turn() {
    Transform& self = GetTransform();
    const glm::vec3 e = self.EulerAngles();
    // Counted from the yaw at the moment of waking: from 10 degrees with a value of 45, right ends
    // at 55 and left at -35. The other two angles are passed on as they were.
    const float yaw = rotateDirection == direction::right ? e.y + rotationValue : e.y - rotationValue;
    Tween::RotateTo(self, glm::vec3(e.x, yaw, e.z), time);
    // The body waits for nothing, but this statement is what makes it a coroutine and lets it
    // return a Sequence.
    co_return;
}
