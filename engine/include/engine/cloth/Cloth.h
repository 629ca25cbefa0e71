#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/cloth/ClothSphereColliderPair.h"
#include "engine/core/Component.h"

namespace engine {

class Mesh;
template <class C>
class TypeBuilder;

/// A hanging cloth (the cape): a grid of `columns` × `rows` particles laid out in the scene object's
/// local x–y plane, `width` wide and hanging `length` down along local −y from its top row, which is
/// pinned to the object and follows it. Solved by position-based dynamics in every late step, with
/// substeps of at most 1/120 s: gravity, `externalAcceleration`, a random acceleration drawn per particle
/// and step within ±`randomAcceleration` on each axis, damping, then distance constraints (stretch and
/// shear at `stretchingStiffness`, bending at `bendingStiffness`).
///
/// The cloth collides only with its sphere collider pairs (a sphere, or a capsule spanning two spheres)
/// whose colliders are active and enabled, staying `thickness` off their surfaces; it ignores every other
/// collider and is no part of the physics world.
///
/// It draws through the MeshFilter and MeshRenderer of its object (added when missing): a mesh in the
/// object's local space with every triangle twice, once per side, so that both sides show.
class Cloth final : public Component {
public:
    Cloth();
    ~Cloth() override;

    float width = 1.0f;
    float length = 1.0f;
    int columns = 9;
    int rows = 9;
    float stretchingStiffness = 1.0f;
    float bendingStiffness = 0.2f;
    /// Share of the velocity lost per 1/60 s.
    float damping = 0.02f;
    bool useGravity = true;
    glm::vec3 externalAcceleration{0.0f};
    glm::vec3 randomAcceleration{0.0f};
    int solverIterations = 6;
    float thickness = 0.02f;

    /// A copy of the collider pairs; the cloth's own list changes only through SetSphereColliders.
    std::vector<ClothSphereColliderPair> SphereColliders() const { return sphereColliders_; }
    /// Replaces the whole list with a copy of `pairs`.
    void SetSphereColliders(const std::vector<ClothSphereColliderPair>& pairs) { sphereColliders_ = pairs; }

    /// World positions of the particles, row by row from the pinned top row, `columns` per row.
    const std::vector<glm::vec3>& Particles() const { return positions_; }
    /// The drawn mesh (null before the awake step).
    const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
    /// Lays the cloth out flat again at its rest shape, at rest.
    void ClearSimulation();

    static void Describe(TypeBuilder<Cloth>& type);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    struct Constraint {
        uint32_t a;
        uint32_t b;
        float rest;
        float stiffness;
    };
    struct Obstacle {
        glm::vec3 a;
        glm::vec3 b;
        float radiusA;
        float radiusB;
    };

    void Build();
    void Simulate(float seconds);
    void Step(float h, float fraction);
    void Collide();
    void GatherObstacles();
    void FillMesh();
    glm::vec3 Rest(int column, int row) const;
    float NextRandom();

    std::vector<ClothSphereColliderPair> sphereColliders_;
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> previous_;
    std::vector<glm::vec3> pinFrom_;
    std::vector<glm::vec3> pinTo_;
    std::vector<Constraint> constraints_;
    std::vector<Obstacle> obstacles_;
    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uvs_;
    std::vector<uint32_t> triangles_;
    std::shared_ptr<Mesh> mesh_;
    int builtColumns_ = 0;
    int builtRows_ = 0;
    uint32_t random_ = 0x2545F491u;
};

}  // namespace engine
