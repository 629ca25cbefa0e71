/*
 * Checks how a hose under tension drags a body on the floor, and how the same hose pushes a cape
 * through sphere colliders. The pull curve is tested alone as a plain function. The other tests
 * share a fixture that wires cape, cape helper, head, body, path and mesh holder together and then
 * runs two frames, so each starts with a slack hose that has already been built. From there the
 * head is the input: moving its transform stretches the hose, and the body is expected to follow
 * and turn.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/cloth/Cloth.h"
#include "engine/path/PathObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFilter.h"
#include "game/arena/CapeHelper.h"
#include "game/arena/Vacuum.h"
#include "tests/arena/ArenaFixture.h"
#include "tests/support/GlmExpect.h"

namespace {

using namespace engine;
using namespace game;
using testing_support::ExpectNear;

TEST(VacuumStretch, PullsOnlyPastSeventyPercentAndFullyAtFullStretch) {
    struct Case {
        float s;
        float pull;
    };
    // Up to 0.7 there is no pull. At 0.85, halfway from 0.7 to 1.0, the expected 0.125 is 0.5
    // cubed, so the pull starts gently and steepens. At 1.6 it stays at 1, so overstretching adds
    // nothing.
    for (const Case row :
         {Case{0.5f, 0.0f}, Case{0.7f, 0.0f}, Case{0.85f, 0.125f}, Case{1.0f, 1.0f}, Case{1.6f, 1.0f}})
        EXPECT_NEAR(Vacuum::StretchPull(row.s), row.pull, 1e-6f) << "stretch " << row.s;
}

/// A vacuum body on the floor with its hose path running to a head connection point 3 units away, and a
/// cape whose helper receives the hose's colliders.
class VacuumTest : public testing_support::ArenaFixture {
protected:
    VacuumTest() {
        Floor();
        SceneObject& capeObject = Make("Cape", {0.0f, 2.0f, 0.0f});
        capeObject.SetActive(false);  // awake once its values are set, as a loaded scene would
        cape = &capeObject.AddComponent<Cloth>();
        SphereCollider& scenePair = Make("Back", {0.0f, 1.0f, 0.0f}).AddComponent<SphereCollider>();
        // A pair with one sphere only. It stands for colliders the scene already had, which must
        // survive when the hose adds its own.
        cape->SetSphereColliders({ClothSphereColliderPair(&scenePair)});
        SceneObject& helper = Make("CapeHelper");
        // Kept inactive so that capeSim is set before the helper wakes. The cape is activated
        // first, with its own pair in place.
        helper.SetActive(false);
        helper.AddComponent<CapeHelper>().capeSim = cape;
        capeObject.SetActive(true);
        helper.SetActive(true);

        head = &Make("HeadConnection", {3.0f, 1.0f, 0.0f});
        SceneObject& bodyObject = Make("VacuumBody", {0.0f, 0.5f, 0.0f});
        bodyObject.AddComponent<BoxCollider>();
        body = &bodyObject.AddComponent<Rigidbody>();
        // Only the turn about the vertical axis stays free, so the body can swing towards the head
        // without tipping over.
        body->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
        // A child of the body, so the hose's anchor travels with it. The tests read this transform
        // to see where the body has got to.
        SceneObject& pathObject = Make("HosePath", {0.0f, 0.6f, 0.0f}, &bodyObject.GetTransform());
        PathObject& path = pathObject.AddComponent<PathObject>();
        path.bezierPath =
            BezierPath({glm::vec3(0.0f), glm::vec3(1.5f, 2.0f, 0.0f), glm::vec3(3.0f, 0.4f, 0.0f)});
        colliderHolder = &Make("HoseColliders");
        colliderHolder->SetLayer(5);
        vacuum = &bodyObject.AddComponent<Vacuum>();
        vacuum->hoseHeadConnectionPoint = head->GetTransform();
        vacuum->hosePath = path;
        vacuum->hoseThickness = 0.1f;
        vacuum->hoseMeshHolder = Make("Hose").AddComponent<MeshFilter>();
        vacuum->hoseCapeColliderHolder = colliderHolder->GetTransform();
        vacuum->w1 = 2.0f;
        vacuum->w2 = 2.0f;
        // The tests read colliders, hose points and mesh at once, so all the references above must
        // be set before these frames run.
        Frames(2);
    }

    Cloth* cape = nullptr;
    SceneObject* head = nullptr;
    SceneObject* colliderHolder = nullptr;
    Rigidbody* body = nullptr;
    Vacuum* vacuum = nullptr;
};

TEST_F(VacuumTest, TenCollidersRideOnEveryFourthHosePointAndNineCapsulesJoinTheCape) {
    ASSERT_EQ(colliderHolder->GetTransform().ChildCount(), 10u);
    for (int m = 0; m < 10; ++m) {
        SphereCollider& sphere = *vacuum->CapeCollider(m);
        EXPECT_EQ(sphere.Owner().Name(), "Collider " + std::to_string(m));
        EXPECT_EQ(sphere.Owner().Layer(), 5);
        // One and a half times the hose thickness of 0.1.
        EXPECT_FLOAT_EQ(sphere.radius, 0.15f);
        EXPECT_TRUE(sphere.isTrigger);
        // Collider 9 rides on point 36, so the hose needs at least 37 points for this index to be
        // valid.
        ExpectNear(sphere.GetTransform().Position(), vacuum->HosePointsWorld()[static_cast<size_t>(4 * m)],
                   1e-5f);
    }
    const std::vector<ClothSphereColliderPair> pairs = cape->SphereColliders();
    ASSERT_EQ(pairs.size(), 10u) << "the scene's pair, then nine capsules";
    EXPECT_EQ(pairs[0].first->Owner().Name(), "Back");
    EXPECT_FALSE(pairs[0].second);
    for (int k = 0; k < 9; ++k) {
        // Capsule k spans colliders k and k + 1: pairs[1] joins 0 and 1, pairs[9] joins 8 and 9.
        // Neighbours share a sphere, which leaves no gap along the hose.
        EXPECT_EQ(pairs[static_cast<size_t>(k + 1)].first.Get(), vacuum->CapeCollider(k));
        EXPECT_EQ(pairs[static_cast<size_t>(k + 1)].second.Get(), vacuum->CapeCollider(k + 1));
    }
}

TEST_F(VacuumTest, TheHoseHangsFromTheHeadAndIsDrawnAsATubeOfFourHundredVertices) {
    ExpectNear(vacuum->HosePointsWorld().front(), head->GetTransform().Position(), 1e-4f, "head end");
    // The points run from head to body. The body end has a looser tolerance than the head end,
    // about a hundredth of a unit.
    EXPECT_LE(glm::distance(vacuum->HosePointsWorld().back(), vacuum->hosePath->GetTransform().Position()),
              0.011f);
    for (const glm::vec3& point : vacuum->HosePointsWorld())
        EXPECT_GE(point.y, 0.0f);
    ASSERT_NE(vacuum->hoseMeshHolder->mesh, nullptr);
    EXPECT_EQ(vacuum->hoseMeshHolder->mesh->Vertices().size(), 400u);
    EXPECT_EQ(vacuum->Pull(), glm::vec3(0.0f)) << "slack hose: no pull";
}

TEST_F(VacuumTest, TheBodyIsDraggedAndTurnedAfterAHeadThatWalksAway) {
    // Taken before the walk, as the limit that the stretched hose is measured against.
    const float length = vacuum->HoseLength();
    for (int frame = 0; frame < 120; ++frame) {
        // The head moves 0.05 along z per frame and ends at z = 5.95, well beyond the reach of a
        // body that stayed put.
        head->GetTransform().SetPosition({3.0f, 1.0f, 0.05f * static_cast<float>(frame)});
        Frames(1);
    }
    const glm::vec3 anchor = vacuum->hosePath->GetTransform().Position();
    EXPECT_GT(anchor.z, 0.5f) << "the body followed";
    // Five percent of overstretch is allowed, since the body is pulled along behind the head and
    // may lag a little.
    EXPECT_LE(glm::distance(anchor, head->GetTransform().Position()), length * 1.05f);
    // Turned towards the head: its forward has swung from +z towards the stretched hose.
    const glm::vec3 forward = body->Rotation() * glm::vec3(0, 0, 1);
    const glm::vec3 towards = head->GetTransform().Position() - anchor;
    // Compared on the ground plane only, because the head's height says nothing about the turn. A
    // dot product of 0.9 allows about 26 degrees of error.
    EXPECT_GT(glm::dot(glm::normalize(glm::vec2(forward.x, forward.z)),
                       glm::normalize(glm::vec2(towards.x, towards.z))),
              0.9f);
}

}  // namespace
