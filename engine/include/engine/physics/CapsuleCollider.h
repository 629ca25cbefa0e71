#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A capsule around `center` along one local axis (`direction` 0 = x, 1 = y, 2 = z): `height` from tip to
/// tip, caps included. The radius scales with the larger of the other two axes' world scale.
class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    glm::vec3 ClosestPoint(glm::vec3 point) const override;
    /// The centres of the two cap spheres in world space, and the world radius.
    void WorldSegment(glm::vec3& a, glm::vec3& b, float& worldRadius) const;

    static void Describe(TypeBuilder<CapsuleCollider>& type);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(glm::vec3 scale) const override;
    glm::vec4 ShapeParameters() const override {
        return {radius, height, static_cast<float>(direction), 0.0f};
    }
    float Volume(glm::vec3 scale) const override;

private:
    int Axis() const { return direction < 0 || direction > 2 ? 1 : direction; }
    void ScaledDimensions(glm::vec3 scale, float& worldRadius, float& halfSegment) const;
};

}  // namespace engine
