#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

/// Static level geometry as a triangle mesh, in its scene object's local space. It never moves with a
/// rigid body (a mesh collider under one stays a static shape that follows its scene object).
class MeshCollider final : public Collider {
public:
    std::vector<glm::vec3> vertices;
    /// Three vertex indices per triangle.
    std::vector<uint32_t> triangles;

    /// Replaces the triangles; the world sees them at the next physics step.
    void SetMesh(std::span<const glm::vec3> meshVertices, std::span<const uint32_t> meshTriangles);
    glm::vec3 ClosestPoint(glm::vec3 point) const override;

    static void Describe(TypeBuilder<MeshCollider>& type);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(glm::vec3 scale) const override;
    glm::vec4 ShapeParameters() const override;
    float Volume(glm::vec3) const override { return 0.0f; }
    bool IsConvex() const override { return false; }

private:
    uint32_t version_ = 0;
};

}  // namespace engine
