#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A box of `size` around `center`, aligned with its scene object's axes.
class BoxCollider final : public Collider {
public:
    glm::vec3 size{1.0f};

    glm::vec3 ClosestPoint(glm::vec3 point) const override;

    static void Describe(TypeBuilder<BoxCollider>& type);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(glm::vec3 scale) const override;
    glm::vec4 ShapeParameters() const override { return {size, 0.0f}; }
    bool ResizeShape(btCollisionShape& shape, glm::vec3 scale) const override;
    float Volume(glm::vec3 scale) const override;
};

}  // namespace engine
