#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A sphere around `center`; its radius grows with the largest axis of its object's world scale.
class SphereCollider final : public Collider {
public:
    float radius = 0.5f;

    glm::vec3 ClosestPoint(glm::vec3 point) const override;
    /// The sphere as placed in the world now.
    glm::vec3 WorldSphereCenter() const { return WorldCenter(); }
    float WorldRadius() const;

    static void Describe(TypeBuilder<SphereCollider>& type);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(glm::vec3 scale) const override;
    glm::vec4 ShapeParameters() const override { return {radius, 0.0f, 0.0f, 0.0f}; }
    bool ResizeShape(btCollisionShape& shape, glm::vec3 scale) const override;
    float Volume(glm::vec3 scale) const override;
};

}  // namespace engine
