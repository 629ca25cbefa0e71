#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/TypeBuilder.h"
#include "engine/physics/detail/BulletMath.h"

namespace engine {

void BoxCollider::Describe(TypeBuilder<BoxCollider>& type) {
    type.Field("isTrigger", &BoxCollider::isTrigger);
    type.Field("center", &BoxCollider::center);
    type.Field("size", &BoxCollider::size);
}

glm::vec3 BoxCollider::ClosestPoint(glm::vec3 point) const {
    const glm::vec3 half = glm::abs(size * WorldScale()) * 0.5f;
    const glm::vec3 middle = WorldCenter();
    const glm::quat rotation = WorldRotation();
    const glm::vec3 local = glm::inverse(rotation) * (point - middle);
    const glm::vec3 clamped = glm::clamp(local, -half, half);
    // A point inside is its own closest point; returning it as given avoids a round trip's rounding.
    if (clamped == local)
        return point;
    return middle + rotation * clamped;
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(glm::vec3 scale) const {
    return std::make_unique<btBoxShape>(detail::ToBt(glm::abs(size * scale) * 0.5f));
}

bool BoxCollider::ResizeShape(btCollisionShape& shape, glm::vec3 scale) const {
    // As btBoxShape's constructor sizes it, so that a resized box equals a new one.
    auto& box = static_cast<btBoxShape&>(shape);
    const btVector3 half = detail::ToBt(glm::abs(size * scale) * 0.5f);
    box.setMargin(CONVEX_DISTANCE_MARGIN);
    box.setImplicitShapeDimensions(half - btVector3(box.getMargin(), box.getMargin(), box.getMargin()));
    box.setSafeMargin(half);
    return true;
}

float BoxCollider::Volume(glm::vec3 scale) const {
    const glm::vec3 extent = glm::abs(size * scale);
    return extent.x * extent.y * extent.z;
}

}  // namespace engine
