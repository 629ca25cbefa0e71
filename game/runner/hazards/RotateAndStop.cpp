/*
 * Waking launches a single tween to a yaw offset from the rotation the object has at that moment,
 * with x and z passed on unchanged.
 */
#include "game/runner/hazards/RotateAndStop.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Tween.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

namespace game {

using namespace engine;

void RotateAndStop::Describe(TypeBuilder<RotateAndStop>& type) {
    type.Field("activateDistance", &RotateAndStop::activateDistance)
        .Field("rotateDirection", &RotateAndStop::rotateDirection)
        .Field("time", &RotateAndStop::time)
        .Field("rotationValue", &RotateAndStop::rotationValue);
    DescribeWaking(type, "isRotate");
}

void RotateAndStop::Woken(bool /*atStart*/) {
    StartSequence(Turn());
}

Sequence RotateAndStop::Turn() {
    Transform& self = GetTransform();
    const glm::vec3 e = self.EulerAngles();
    // From a yaw of 10 the default 45 gives a target of 55 for right and -35 for left.
    const float yaw = rotateDirection == direction::right ? e.y + rotationValue : e.y - rotationValue;
    Tween::RotateTo(self, glm::vec3(e.x, yaw, e.z), time);
    // This ends only the sequence; the tween goes on turning the object.
    co_return;
}

}  // namespace game
