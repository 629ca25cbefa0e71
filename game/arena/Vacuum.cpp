/*
 * Keeps a hose stretched between a carried connection point and a body that trails behind it. Each
 * Update, UpdateHose solves the points, rebuilds the tube and places the colliders; FollowHose
 * then reads the last solved point, so it has to come second. FollowHose leaves its pull and turn
 * in v, r and updateRot, and PhysicsStep applies them to the body at its own rate. Start must run
 * before either, as it samples the path and creates the solver.
 */
#include "game/arena/Vacuum.h"

#include <cmath>
#include <string>

#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Gizmos.h"
#include "game/arena/CapeHelper.h"
#include "game/geometry/CylinderGenerator.h"

namespace game {

using namespace engine;

namespace {
constexpr int HoseCorners = 10;
constexpr float ColliderRadiusShare = 1.5f;
// Collider m rides on point 4m, so ten colliders cover points 0 to 36. The highest collider number
// times this must stay below the number of hose points.
constexpr int PointsPerCollider = 4;
constexpr float SlackShare = 0.7f;
constexpr float DegreesPerRadian = 57.29578f;
constexpr float TurnPerSecond = 2.0f;
}  // namespace

void Vacuum::Describe(TypeBuilder<Vacuum>& type) {
    type.Field("hoseHeadConnectionPoint", &Vacuum::hoseHeadConnectionPoint)
        .Field("hosePath", &Vacuum::hosePath)
        .Field("hoseThickness", &Vacuum::hoseThickness)
        .Field("hoseMeshHolder", &Vacuum::hoseMeshHolder)
        .Field("hoseCapeColliderHolder", &Vacuum::hoseCapeColliderHolder)
        .Field("w1", &Vacuum::w1)
        .Field("w2", &Vacuum::w2)
        .State("hoseLength", &Vacuum::hoseLength)
        .State("v", &Vacuum::v)
        .State("updateRot", &Vacuum::updateRot);
}

// At s = 0.85 the ratio is 0.15 / 0.3 = 0.5 and the pull 0.125, so the tug stays soft until the
// hose is nearly straight.
float Vacuum::StretchPull(float s) {
    const float ratio = Mathf::Clamp01((s - SlackShare) / (1.0f - SlackShare));
    return ratio * ratio * ratio;
}

void Vacuum::Start() {
    rb = Owner().GetComponent<Rigidbody>();
    ikSolver = std::make_unique<IK>();
    hosePointsLocal.assign(numHosePoints, glm::vec3(0.0f));
    hosePointsWorld.assign(numHosePoints, glm::vec3(0.0f));
    const Transform& connection = *hoseHeadConnectionPoint;
    const PathObject& path = *hosePath;
    for (int i = 0; i < numHosePoints; ++i) {
        const float fraction = 1.0f - static_cast<float>(i) / static_cast<float>(numHosePoints - 1);
        hosePointsLocal[static_cast<size_t>(i)] =
            connection.InverseTransformPoint(path.PointAtFraction(fraction));
    }
    for (size_t i = 1; i < hosePointsLocal.size(); ++i)
        hoseLength += glm::length(hosePointsLocal[i] - hosePointsLocal[i - 1]);

    Transform& holder = *hoseCapeColliderHolder;
    for (int i = 0; i < numHoseCapeColliders; ++i) {
        SceneObject& object = SceneObject::Create("Collider " + std::to_string(i));
        object.SetLayer(holder.Owner().Layer());
        object.GetTransform().SetParent(&holder, true);
        SphereCollider& sphere = object.AddComponent<SphereCollider>();
        sphere.radius = hoseThickness * ColliderRadiusShare;
        // They are there for the cape, which reads them whatever their flag; as trigger volumes they push
        // neither the character they ride along nor the loose objects the hose sweeps over.
        sphere.isTrigger = true;
        hoseCapeColliders[static_cast<size_t>(i)] = sphere;
    }
    CapeHelper& cape = Required(SceneObject::FindComponentOfType<CapeHelper>(), "CapeHelper in the scene");
    for (int k = 0; k + 1 < numHoseCapeColliders; ++k)
        cape.AddCapsuleCollider(*hoseCapeColliders[static_cast<size_t>(k)],
                                *hoseCapeColliders[static_cast<size_t>(k) + 1]);
}

void Vacuum::Update() {
    UpdateHose();
    FollowHose();
}

void Vacuum::UpdateHose() {
    const Transform& connection = *hoseHeadConnectionPoint;
    const Transform& anchor = hosePath->GetTransform();
    // The last solution is stored relative to the connection point, so this carries it rigidly
    // along with the head before the solver bends it back towards the anchor.
    for (size_t i = 0; i < hosePointsLocal.size(); ++i)
        hosePointsWorld[i] = connection.TransformPoint(hosePointsLocal[i]);

    ikSolver->w1 = w1;
    ikSolver->w2 = w2;
    ikSolver->useDirBias = true;
    ikSolver->endBiasDir = connection.Up();
    ikSolver->startBiasDir = anchor.Up();
    ikSolver->Solve(hosePointsWorld, anchor.Position());

    // The next frame starts from this solution; without the step back into local space it would
    // start from the rest shape again.
    for (size_t i = 0; i < hosePointsLocal.size(); ++i)
        hosePointsLocal[i] = connection.InverseTransformPoint(hosePointsWorld[i]);

    CylinderGenerator::CreateMesh(hoseMesh, &hosePointsWorld, HoseCorners, hoseThickness);
    MeshFilter& holder = *hoseMeshHolder;
    holder.GetTransform().SetPositionAndRotation(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    holder.mesh = hoseMesh;

    for (int m = 0; m < numHoseCapeColliders; ++m)
        hoseCapeColliders[static_cast<size_t>(m)]->GetTransform().SetPosition(
            hosePointsWorld[static_cast<size_t>(PointsPerCollider) * static_cast<size_t>(m)]);
}

void Vacuum::FollowHose() {
    const glm::vec3 anchor = hosePath->GetTransform().Position();
    const glm::vec3 d = hosePointsWorld.back() - anchor;
    Rigidbody& body = *rb;
    // Moving by the whole gap brings the anchor, which the body carries, onto the hose's end. Gaps
    // of 0.01 or less are ignored.
    if (glm::length(d) > 0.01f)
        body.MovePosition(body.Position() + d);
    const float s = glm::distance(anchor, hoseHeadConnectionPoint->Position()) / hoseLength;
    const float c = StretchPull(s);
    v = c * Mathf::Normalize(glm::vec3(d.x, 0.0f, d.z));
    updateRot = c > 0.0f;
    // Yaw runs from +z towards +x: d = (1, 0, 1) gives 45 degrees. While the hose is slack r keeps
    // its old value, and updateRot stops PhysicsStep from using it.
    if (updateRot)
        r = Mathf::AngleAxis(std::atan2(d.x, d.z) * DegreesPerRadian, {0.0f, 1.0f, 0.0f});
}

void Vacuum::PhysicsStep() {
    if (!rb)
        return;
    rb->AddForce(v, ForceMode::VelocityChange);
    // Each step covers a share of the angle still left, 2 × 0.02 = 0.04 for a step of 0.02 s, so
    // the turn slows as it nears r.
    if (updateRot)
        rb->SetRotation(Mathf::Slerp(rb->Rotation(), r, TurnPerSecond * Time::FixedDeltaTime()));
}

// Ties the path's ends to what they join: point 0 to the path's own origin, the last point to the
// connection, converted into the path's space.
void Vacuum::OnValidate() {
    PathObject* path = hosePath.Get();
    Transform* connection = hoseHeadConnectionPoint.Get();
    if (path == nullptr || connection == nullptr)
        return;
    path->SetPoint(0, glm::vec3(0.0f));
    path->SetPoint(path->PointCount() - 1,
                   path->GetTransform().InverseTransformPoint(connection->Position()));
}

void Vacuum::DrawGizmos() {
    for (const glm::vec3& point : hosePointsWorld)
        Gizmos::DrawWireSphere(point, 0.05f);
}

}  // namespace game
