/*
 * Fits a sphere to a scaled object: world radius, Bullet shape and volume all take the radius's
 * magnitude times the largest absolute scale axis, so they agree with each other.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/TypeBuilder.h"

namespace engine {

namespace {
float MaxAbs(glm::vec3 v) {
    return glm::max(glm::abs(v.x), glm::max(glm::abs(v.y), glm::abs(v.z)));
}
}  // namespace

void SphereCollider::Describe(TypeBuilder<SphereCollider>& type) {
    type.Field("isTrigger", &SphereCollider::isTrigger);
    type.Field("center", &SphereCollider::center);
    type.Field("radius", &SphereCollider::radius);
}

float SphereCollider::WorldRadius() const {
    // A sphere cannot stretch per axis, so the largest one wins: radius -0.5 at scale (1, -3, 2)
    // gives 1.5.
    return glm::abs(radius) * MaxAbs(WorldScale());
}

glm::vec3 SphereCollider::ClosestPoint(glm::vec3 point) const {
    const glm::vec3 middle = WorldCenter();
    const float r = WorldRadius();
    const glm::vec3 offset = point - middle;
    const float distance = glm::length(offset);
    // Points inside come back unchanged; as r is never negative, this also keeps a zero distance
    // out of the division below.
    if (distance <= r)
        return point;
    return middle + offset * (r / distance);
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(glm::vec3 scale) const {
    return std::make_unique<btSphereShape>(glm::abs(radius) * MaxAbs(scale));
}

bool SphereCollider::ResizeShape(btCollisionShape& shape, glm::vec3 scale) const {
    // The cast is unchecked: the shape must be a btSphereShape, as BuildShape makes.
    static_cast<btSphereShape&>(shape).setUnscaledRadius(glm::abs(radius) * MaxAbs(scale));
    return true;
}

float SphereCollider::Volume(glm::vec3 scale) const {
    const float r = glm::abs(radius) * MaxAbs(scale);
    return 4.18879020f * r * r * r;
}

}  // namespace engine
