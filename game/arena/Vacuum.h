#pragma once

#include <array>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/path/PathObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "game/arena/IK.h"

namespace game {

/// The vacuum cleaner's body on the floor, joined to the head the character carries by a hose of 40
/// points. Every frame the hose is carried with the head's connection point, solved by IK from the head
/// end towards the body, and rebuilt as a tube; ten sphere colliders ride on it for the cape. The body
/// is dragged after the hose's solved end, and once the head is more than 70 % of the hose's length
/// away it is pulled and turned towards it as well.
///
/// Point 0 is the head end, point 39 the body end. The hose's rest shape is `hosePath`, sampled once at
/// the start step (the path runs from the body to the head). The cape colliders are trigger volumes, so
/// that only the cloth feels them.
class Vacuum : public engine::Component {
public:
    static constexpr int numHosePoints = 40;
    static constexpr int numHoseCapeColliders = 10;

    engine::Ref<engine::Transform> hoseHeadConnectionPoint;
    /// Carried by the body; its position is the hose's anchor and the IK target.
    engine::Ref<engine::PathObject> hosePath;
    float hoseThickness = 1.0f;
    /// Shows the tube; put at the world origin, as the mesh is built in world space.
    engine::Ref<engine::MeshFilter> hoseMeshHolder;
    engine::Ref<engine::Transform> hoseCapeColliderHolder;
    float w1 = 0.0f;
    float w2 = 0.0f;

    /// The pull's strength for a stretch s (head-to-body distance over the hose's length): 0 up to 0.7,
    /// rising as a cube to 1 at full stretch and beyond.
    static float StretchPull(float s);

    const std::vector<glm::vec3>& HosePointsWorld() const { return hosePointsWorld; }
    engine::SphereCollider* CapeCollider(int index) const {
        return hoseCapeColliders[static_cast<size_t>(index)].Get();
    }
    float HoseLength() const { return hoseLength; }
    glm::vec3 Pull() const { return v; }

    static void Describe(engine::TypeBuilder<Vacuum>& type);

protected:
    void Start() override;
    void Update() override;
    void PhysicsStep() override;
    void OnValidate() override;
    void DrawGizmos() override;

private:
    void UpdateHose();
    void FollowHose();

    float hoseLength = 0.0f;
    std::array<engine::Ref<engine::SphereCollider>, numHoseCapeColliders> hoseCapeColliders;
    engine::Ref<engine::Rigidbody> rb;
    std::vector<glm::vec3> hosePointsLocal;
    std::vector<glm::vec3> hosePointsWorld;
    std::unique_ptr<IK> ikSolver;
    std::shared_ptr<engine::Mesh> hoseMesh;
    glm::vec3 v{0.0f};
    glm::quat r{1.0f, 0.0f, 0.0f, 0.0f};
    bool updateRot = false;
};

}  // namespace game
