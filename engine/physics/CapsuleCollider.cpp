/*
 * Models a capsule as a segment along one local axis with a radius around it. ScaledDimensions
 * turns the fields and a scale into that radius and half segment, and closest points, the Bullet
 * shape and the volume are all derived from it, so they agree on the capsule's size.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/TypeBuilder.h"

namespace engine {

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& type) {
    type.Field("isTrigger", &CapsuleCollider::isTrigger);
    type.Field("center", &CapsuleCollider::center);
    type.Field("radius", &CapsuleCollider::radius);
    type.Field("height", &CapsuleCollider::height);
    type.Field("direction", &CapsuleCollider::direction);
}

// The height scales with the capsule's axis and the radius with the larger of the other two, which
// keeps the cross-section round. Radius 0.5 and height 2 along y under scale (2, 3, 1) give a
// world radius of 1 and a half segment of 2 * 3 * 0.5 - 1 = 2.
void CapsuleCollider::ScaledDimensions(glm::vec3 scale, float& worldRadius, float& halfSegment) const {
    const int axis = Axis();
    const glm::vec3 s = glm::abs(scale);
    const float across = glm::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    worldRadius = glm::abs(radius) * across;
    // A capsule shorter than its two caps is a sphere.
    halfSegment = glm::max(glm::abs(height) * s[axis] * 0.5f - worldRadius, 0.0f);
}

// The ends a and b are the centres of the caps, not the tips; for a sphere they coincide.
void CapsuleCollider::WorldSegment(glm::vec3& a, glm::vec3& b, float& worldRadius) const {
    float halfSegment = 0.0f;
    ScaledDimensions(WorldScale(), worldRadius, halfSegment);
    glm::vec3 localAxis(0.0f);
    localAxis[Axis()] = 1.0f;
    const glm::vec3 along = WorldRotation() * localAxis * halfSegment;
    const glm::vec3 middle = WorldCenter();
    a = middle - along;
    b = middle + along;
}

glm::vec3 CapsuleCollider::ClosestPoint(glm::vec3 point) const {
    glm::vec3 a, b;
    float r = 0.0f;
    WorldSegment(a, b, r);
    const glm::vec3 ab = b - a;
    const float lengthSquared = glm::dot(ab, ab);
    const float t =
        lengthSquared > 0.0f ? glm::clamp(glm::dot(point - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    const glm::vec3 onAxis = a + ab * t;
    const glm::vec3 offset = point - onAxis;
    const float distance = glm::length(offset);
    if (distance <= r)
        return point;
    // The distance is greater than r here, so the division is never by zero for a point on the
    // axis.
    return onAxis + offset * (r / distance);
}

// Bullet measures a capsule's height between the cap centres, so the caps are left out. Its plain
// btCapsuleShape stands along y.
std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(glm::vec3 scale) const {
    float r = 0.0f;
    float halfSegment = 0.0f;
    ScaledDimensions(scale, r, halfSegment);
    switch (Axis()) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, 2.0f * halfSegment);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, 2.0f * halfSegment);
        default:
            return std::make_unique<btCapsuleShape>(r, 2.0f * halfSegment);
    }
}

float CapsuleCollider::Volume(glm::vec3 scale) const {
    float r = 0.0f;
    float halfSegment = 0.0f;
    ScaledDimensions(scale, r, halfSegment);
    // A cylinder between the cap centres plus the two caps, which make one whole sphere.
    return 3.14159265f * r * r * (2.0f * halfSegment) + 4.18879020f * r * r * r;
}

}  // namespace engine
