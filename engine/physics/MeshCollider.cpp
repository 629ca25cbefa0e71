/*
 * Collides against a list of triangles given as vertices and indices, three indices to a triangle.
 * ClosestPoint searches the triangles in world space, while BuildShape bakes the scale into a copy
 * that Bullet puts in a bounding volume tree. Both skip triangles with an index out of range and
 * ignore one or two indices left over at the end, so they work on the same triangles.
 */
#include "engine/physics/MeshCollider.h"

#include <limits>

#include <btBulletCollisionCommon.h>

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/detail/BulletMath.h"

namespace engine {

namespace {

// Kept as a base class because bases are constructed in the order they are listed: the triangles
// exist before btBvhTriangleMeshShape reads them, and are destroyed after it.
struct MeshStorage {
    std::unique_ptr<btTriangleMesh> mesh = std::make_unique<btTriangleMesh>(true, false);
};

// Bullet's mesh shape points at its triangles; this one owns them.
class OwningMeshShape final : private MeshStorage, public btBvhTriangleMeshShape {
public:
    // The flag asks Bullet for quantized tree bounds, which take less memory.
    explicit OwningMeshShape(std::unique_ptr<btTriangleMesh> triangles)
        : MeshStorage{std::move(triangles)}, btBvhTriangleMeshShape(mesh.get(), true) {}
};

// Ericson, Real-Time Collision Detection, 5.1.5.
glm::vec3 ClosestOnTriangle(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    // The corners and edges are tested before the face, and each test relies on the earlier ones
    // having failed.
    if (d1 <= 0.0f && d2 <= 0.0f)
        return a;
    const glm::vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
        return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
        return a + ab * (d1 / (d1 - d3));
    const glm::vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
        return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
        return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // The projection lies inside the face. With a at the origin, b at (1, 0, 0), c at (0, 1, 0)
    // and p at (0.25, 0.25, 1), vb and vc are 0.25 and va is 0.5, so the result is (0.25, 0.25,
    // 0).
    const float denominator = 1.0f / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

}  // namespace

void MeshCollider::Describe(TypeBuilder<MeshCollider>& type) {
    type.Field("isTrigger", &MeshCollider::isTrigger);
    type.Field("vertices", &MeshCollider::vertices);
    type.Field("triangles", &MeshCollider::triangles);
}

void MeshCollider::SetMesh(std::span<const glm::vec3> meshVertices, std::span<const uint32_t> meshTriangles) {
    vertices.assign(meshVertices.begin(), meshVertices.end());
    triangles.assign(meshTriangles.begin(), meshTriangles.end());
    // The version is part of ShapeParameters, so a new mesh with the same counts as the old one
    // still gives different parameters.
    ++version_;
}

glm::vec4 MeshCollider::ShapeParameters() const {
    return {static_cast<float>(vertices.size()), static_cast<float>(triangles.size()),
            static_cast<float>(version_), 0.0f};
}

// A mesh is treated as a surface: a point enclosed by it is moved to the nearest triangle, not
// returned as it is. Without a usable triangle the point itself comes back.
glm::vec3 MeshCollider::ClosestPoint(glm::vec3 point) const {
    const Transform& transform = GetTransform();
    glm::vec3 best = point;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        if (triangles[i] >= vertices.size() || triangles[i + 1] >= vertices.size() ||
            triangles[i + 2] >= vertices.size()) {
            continue;
        }
        const glm::vec3 found = ClosestOnTriangle(point, transform.TransformPoint(vertices[triangles[i]]),
                                                  transform.TransformPoint(vertices[triangles[i + 1]]),
                                                  transform.TransformPoint(vertices[triangles[i + 2]]));
        const glm::vec3 offset = found - point;
        // Squared distances order the same way as distances and spare a square root per triangle.
        const float distance = glm::dot(offset, offset);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = found;
        }
    }
    return best;
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(glm::vec3 scale) const {
    // 32-bit indices, and vertices of three floats instead of four.
    auto mesh = std::make_unique<btTriangleMesh>(true, false);
    size_t count = 0;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        if (triangles[i] >= vertices.size() || triangles[i + 1] >= vertices.size() ||
            triangles[i + 2] >= vertices.size()) {
            continue;
        }
        mesh->addTriangle(detail::ToBt(vertices[triangles[i]] * scale),
                          detail::ToBt(vertices[triangles[i + 1]] * scale),
                          detail::ToBt(vertices[triangles[i + 2]] * scale));
        ++count;
    }
    // Without a usable triangle there is nothing to build a tree over, so an empty shape stands
    // in.
    if (count == 0)
        return std::make_unique<btEmptyShape>();
    return std::make_unique<OwningMeshShape>(std::move(mesh));
}

}  // namespace engine
