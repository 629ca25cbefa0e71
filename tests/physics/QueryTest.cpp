/*
 * Checks the physics queries against geometry worked out by hand. The ray tests share a row of
 * targets along +z and vary layer mask, trigger handling and range; the overlap test places
 * colliders just inside and just outside a sphere. Both run frames first, so that the colliders
 * are in the physics world when the query comes. The closest-point tests run no frame: they ask a
 * collider directly, after turning a local query point and its expected answer into world space.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/MeshCollider.h"
#include "engine/render/Ray.h"
#include "tests/physics/PhysicsFixture.h"

namespace engine {
namespace {

using testing_support::PhysicsFixture;

class RaycastTest : public PhysicsFixture {
protected:
    // The targets stand in a row along z: trigger from 4.5, Wall9 from 9.5, Wall8 from 14.5, and a
    // sphere of radius 1 around z = 20. The name's digit is the layer, so a case can select a
    // target by mask.
    void SetUp() override {
        BoxCollider& volume = Box("Trigger8", {0.0f, 0.0f, 5.0f}, {2.0f, 2.0f, 1.0f});
        volume.isTrigger = true;
        volume.Owner().SetLayer(8);
        Box("Wall9", {0.0f, 0.0f, 10.0f}, {2.0f, 2.0f, 1.0f}).Owner().SetLayer(9);
        Box("Wall8", {0.0f, 0.0f, 15.0f}, {2.0f, 2.0f, 1.0f}).Owner().SetLayer(8);
        // Part of a body's shape, on the body's layer.
        SceneObject& body = Make("Body", {0.0f, 0.0f, 20.0f});
        body.SetLayer(8);
        // Kinematic, so that gravity does not pull it out of the row before the ray is cast.
        body.AddComponent<Rigidbody>().isKinematic = true;
        // The collider sits on a child without a rigidbody of its own, so it belongs to the
        // parent's body.
        SceneObject& part = Make("BodyPart", {0.0f, 0.0f, 20.0f}, &body.GetTransform());
        part.SetLayer(8);
        part.AddComponent<SphereCollider>().radius = 1.0f;
        // Two frames are long enough for at least one physics step.
        Frames(2);
    }
};

struct RayCase {
    uint32_t mask;
    QueryTriggerInteraction triggers;
    float maxDistance;
    const char* expected;  // nullptr: no hit
    // From the ray's origin at z = 0 to the near face, in world units; not looked at when no hit
    // is expected.
    float distance;

    friend void PrintTo(const RayCase& c, std::ostream* out) {
        *out << (c.expected != nullptr ? c.expected : "no hit");
    }
};

class RaycastCases : public RaycastTest, public ::testing::WithParamInterface<RayCase> {};

// The direction has length 2 on purpose: distance and range must still be in world units. Wall9 is
// expected at 9.5, not 4.75, and a range of 14 must not stretch to 28 and reach Wall8 at 14.5.
TEST_P(RaycastCases, RespectsTheLayerMaskAndSkipsTriggersUnlessAsked) {
    const RayCase& c = GetParam();
    RaycastHit hit;
    const bool found =
        Physics::Raycast({0.0f, 0.2f, 0.0f}, {0.0f, 0.0f, 2.0f}, hit, c.maxDistance, c.mask, c.triggers);
    // Must stop the test on a mismatch, since the lines below read the hit and the expected name.
    ASSERT_EQ(found, c.expected != nullptr);
    if (!found)
        return;
    EXPECT_EQ(hit.collider->Owner().Name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(glm::length(hit.point - glm::vec3(0.0f, 0.2f, c.distance)), 0.0f, 1e-3f);
    // The face that was hit looks back along the ray, towards -z.
    EXPECT_NEAR(glm::length(hit.normal - glm::vec3(0.0f, 0.0f, -1.0f)), 0.0f, 1e-3f);
    // The walls are plain colliders without a body, so a hit on one must leave this pointer null.
    EXPECT_EQ(hit.rigidbody != nullptr, std::string(c.expected) == "BodyPart");
}

constexpr float Inf = Physics::Infinity;
constexpr QueryTriggerInteraction Ignore = QueryTriggerInteraction::Ignore;
constexpr QueryTriggerInteraction Collide = QueryTriggerInteraction::Collide;

// With every layer allowed, ignoring triggers moves the first hit from 4.5 to 9.5. Masking layer 8
// alone also passes through Wall9 and reaches 14.5, which a range of 14 cuts off. No target is on
// layer 3: adding it to a mask changes nothing, and alone it finds nothing.
INSTANTIATE_TEST_SUITE_P(Masks, RaycastCases,
                         ::testing::Values(RayCase{Physics::AllLayers, Ignore, Inf, "Wall9", 9.5f},
                                           RayCase{Physics::AllLayers, Collide, Inf, "Trigger8", 4.5f},
                                           RayCase{1u << 8, Ignore, Inf, "Wall8", 14.5f},
                                           RayCase{1u << 8, Collide, Inf, "Trigger8", 4.5f},
                                           RayCase{1u << 9, Collide, Inf, "Wall9", 9.5f},
                                           RayCase{1u << 8, Ignore, 14.0f, nullptr, 0.0f},
                                           RayCase{(1u << 8) | (1u << 3), Ignore, 100.0f, "Wall8", 14.5f},
                                           RayCase{1u << 3, Collide, Inf, nullptr, 0.0f}));

TEST_F(RaycastTest, ARayThatStartsInsideAColliderDoesNotHitIt) {
    RaycastHit hit;
    // The origin z = 10.2 lies within Wall9, which spans 9.5 to 10.5. Its layer is in the mask, so
    // it is skipped for the starting point and not for its layer.
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.2f, 10.2f}, {0.0f, 0.0f, 1.0f}, hit, Physics::Infinity,
                                 (1u << 9) | (1u << 8)));
    EXPECT_EQ(hit.collider->Owner().Name(), "Wall8");
}

TEST_F(RaycastTest, AnUnlimitedRayReachesFarGeometryPrecisely) {
    // The near face is at 4000 - 1 = 3999. Floats there are about 0.00024 apart, so the tolerance
    // below leaves roughly eight steps of rounding.
    Box("Far", {0.0f, 0.0f, 4000.0f}, {2.0f, 2.0f, 2.0f}).Owner().SetLayer(3);
    Frames(2);
    RaycastHit hit;
    ASSERT_TRUE(
        Physics::Raycast(Ray{{0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, hit, Physics::Infinity, 1u << 3));
    EXPECT_EQ(hit.collider->Owner().Name(), "Far");
    EXPECT_NEAR(hit.distance, 3999.0f, 2e-3f);
    // The same ray turned round: nothing on layer 3 lies behind the origin.
    EXPECT_FALSE(Physics::Raycast({0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, hit, Physics::Infinity, 1u << 3));
}

TEST_F(RaycastTest, ARayDownOntoATriangleMeshFindsItsSurface) {
    SceneObject& ground = Make("Ground", {0.0f, -3.0f, 0.0f});
    ground.SetLayer(4);
    // A slope that rises from y = 0 at z = -10 to y = 1 at z = 10, so it is 0.5 high at z = 0,
    // where the ray comes down.
    const glm::vec3 vertices[] = {{-10, 0, -10}, {10, 0, -10}, {10, 1, 10}, {-10, 1, 10}};
    // This winding makes both triangles face up. The ray at x = 2, z = 0 keeps clear of their
    // shared edge, which runs along x = z.
    const uint32_t triangles[] = {0, 2, 1, 0, 3, 2};
    ground.AddComponent<MeshCollider>().SetMesh(vertices, triangles);
    Frames(2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit, Physics::Infinity, 1u << 4));
    EXPECT_EQ(hit.collider->Owner().Name(), "Ground");
    EXPECT_NEAR(hit.point.y, -3.0f + 0.5f, 1e-4f);
    // A rise of 1 over 20 tilts the normal very little: its y is about 0.9988.
    EXPECT_GT(hit.normal.y, 0.99f);
}

class OverlapTest : public PhysicsFixture {};

TEST_F(OverlapTest, ASphereOverlapFindsExactlyTheCollidersInside) {
    const glm::vec3 centre(1.0f, 2.0f, 3.0f);
    const float radius = 2.0f;
    // Inside or touching.
    Sphere("TouchingSphere", centre + glm::vec3(2.49f, 0.0f, 0.0f), 0.5f);
    Box("FaceBox", centre + glm::vec3(0.0f, 0.0f, 2.45f), {1.0f, 1.0f, 1.0f});
    Box("Around", centre, {0.2f, 0.2f, 0.2f});
    // Upright, 2 from tip to tip: its lower tip is 1.9 above the centre.
    Make("Capsule", centre + glm::vec3(0.0f, 2.9f, 0.0f)).AddComponent<CapsuleCollider>();
    // Outside although their bounds overlap the sphere's bounds.
    Box("CornerBox", centre + glm::vec3(1.9f, 1.9f, 0.0f), {0.6f, 0.6f, 0.6f});
    Sphere("NearSphere", centre + glm::vec3(1.8f, 1.8f, 1.8f), 0.5f);
    BoxCollider& trigger = Box("Trigger", centre + glm::vec3(-1.0f, 0.0f, 0.0f), {0.5f, 0.5f, 0.5f});
    trigger.isTrigger = true;
    SceneObject& body = Make("Body", centre + glm::vec3(0.0f, -1.0f, 0.0f));
    // Keeps the body where it was placed while the frame runs.
    body.AddComponent<Rigidbody>().useGravity = false;
    body.AddComponent<SphereCollider>().radius = 0.3f;
    Box("OtherLayer", centre, {0.5f, 0.5f, 0.5f}).Owner().SetLayer(7);
    Frames(1);

    std::vector<Collider*> found;
    // Sorted, so the checks don't depend on the order in which a query reports colliders. It reads
    // the shared vector at the time of the call.
    auto names = [&]() {
        std::vector<std::string> list;
        for (Collider* collider : found)
            list.push_back(collider->Owner().Name());
        std::sort(list.begin(), list.end());
        return list;
    };
    const uint32_t notSeven = Physics::AllLayers & ~(1u << 7);
    EXPECT_EQ(Physics::OverlapSphere(centre, radius, found, notSeven), 5);
    EXPECT_EQ(names(), (std::vector<std::string>{"Around", "Body", "Capsule", "FaceBox", "TouchingSphere"}));

    // The same vector is passed again: a query has to replace the earlier results, or the names
    // would pile up.
    Physics::OverlapSphere(centre, radius, found, notSeven, QueryTriggerInteraction::Collide);
    EXPECT_EQ(names(), (std::vector<std::string>{"Around", "Body", "Capsule", "FaceBox", "TouchingSphere",
                                                 "Trigger"}));
    // The box on layer 7 lies at the centre, so in the queries above the mask alone kept it out.
    Physics::OverlapSphere(centre, radius, found, 1u << 7);
    EXPECT_EQ(names(), std::vector<std::string>{"OtherLayer"});
}

// ---------------------------------------------------------------------------------------------------
// Closest points, in the frame of the shape: each case names a query point there and the point of the
// shape nearest to it, worked out by hand; the test places both in the world.

struct ClosestCase {
    const char* where;
    glm::vec3 query;     // in the shape's frame (unscaled units of the world)
    glm::vec3 expected;  // in the same frame
};

void PrintTo(const ClosestCase& c, std::ostream* out) {
    *out << c.where;
}

class ClosestPointTest : public PhysicsFixture, public ::testing::WithParamInterface<ClosestCase> {
protected:
    const glm::vec3 position{1.0f, 2.0f, 3.0f};
    const glm::quat rotation =
        glm::angleAxis(glm::radians(30.0f), glm::normalize(glm::vec3(0.2f, 1.0f, 0.1f)));
    // Turns and shifts but does not scale, so distances survive and the nearest point in the local
    // frame is also the nearest in the world.
    glm::vec3 World(glm::vec3 local) const { return position + rotation * local; }
};

class BoxClosestPoint : public ClosestPointTest {};

TEST_P(BoxClosestPoint, IsExactAtTheBoxsFacesEdgesAndCorners) {
    // Half extents (1, 2, 3) from a size of (1, 2, 3) scaled by 2.
    SceneObject& object = Make("Box", position);
    object.GetTransform().SetRotation(rotation);
    object.GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
    BoxCollider& box = object.AddComponent<BoxCollider>();
    box.size = {1.0f, 2.0f, 3.0f};
    const ClosestCase& c = GetParam();
    const glm::vec3 found = box.ClosestPoint(World(c.query));
    EXPECT_NEAR(glm::length(found - World(c.expected)), 0.0f, 2e-6f) << c.where;
}

// The expected point is the query with each coordinate clamped to the half extents: (4, 5, 1)
// becomes (1, 2, 1), on an edge. A point inside is its own closest point and is not pushed out to
// the surface.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxClosestPoint,
    ::testing::Values(ClosestCase{"face +x", {3.0f, 0.5f, -1.0f}, {1.0f, 0.5f, -1.0f}},
                      ClosestCase{"face -z", {0.2f, -1.5f, -7.0f}, {0.2f, -1.5f, -3.0f}},
                      ClosestCase{"edge +x+y", {4.0f, 5.0f, 1.0f}, {1.0f, 2.0f, 1.0f}},
                      ClosestCase{"edge -y+z", {0.5f, -2.5f, 3.25f}, {0.5f, -2.0f, 3.0f}},
                      ClosestCase{"corner +x+y+z", {2.0f, 3.0f, 4.0f}, {1.0f, 2.0f, 3.0f}},
                      ClosestCase{"corner -x-y-z", {-1.5f, -9.0f, -3.5f}, {-1.0f, -2.0f, -3.0f}},
                      ClosestCase{"inside", {0.3f, -1.0f, 2.0f}, {0.3f, -1.0f, 2.0f}}));

class SphereClosestPoint : public ClosestPointTest {};

TEST_P(SphereClosestPoint, IsExactOnTheSphere) {
    SphereCollider& sphere = Sphere("Sphere", position, 0.75f);
    sphere.GetTransform().SetRotation(rotation);
    sphere.GetTransform().SetLocalScale({1.0f, 2.0f, 0.5f});  // the largest axis scales the radius: 1.5
    const ClosestCase& c = GetParam();
    EXPECT_NEAR(glm::length(sphere.ClosestPoint(World(c.query)) - World(c.expected)), 0.0f, 2e-6f) << c.where;
}

// Outside, the query is shortened to the radius: (3, 4, 0) has length 5, and 1.5 / 5 = 0.3 gives
// (0.9, 1.2, 0). The inside point is about 0.87 from the centre and comes back unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, SphereClosestPoint,
                         ::testing::Values(ClosestCase{"along x", {4.0f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f}},
                                           ClosestCase{"diagonal", {3.0f, 4.0f, 0.0f}, {0.9f, 1.2f, 0.0f}},
                                           ClosestCase{"inside", {0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}}));

class CapsuleClosestPoint : public ClosestPointTest {};

TEST_P(CapsuleClosestPoint, IsExactOnTheCapsulesSidesAndCaps) {
    // Along local z: radius 0.5, 3 from tip to tip, so the cap centres are 1 from the middle.
    SceneObject& object = Make("Capsule", position);
    object.GetTransform().SetRotation(rotation);
    CapsuleCollider& capsule = object.AddComponent<CapsuleCollider>();
    capsule.radius = 0.5f;
    capsule.height = 3.0f;
    // Direction 2 selects local z.
    capsule.direction = 2;
    const ClosestCase& c = GetParam();
    EXPECT_NEAR(glm::length(capsule.ClosestPoint(World(c.query)) - World(c.expected)), 0.0f, 2e-6f)
        << c.where;
}

// The answer lies 0.5 from the nearest point of the segment between the cap centres. For the rim,
// that is (0, 0, -1): the query is (3, 0, -4) away, length 5, so a tenth of it gives (0.3, 0,
// -1.4).
INSTANTIATE_TEST_SUITE_P(Cases, CapsuleClosestPoint,
                         ::testing::Values(ClosestCase{"side", {0.0f, 3.0f, 0.5f}, {0.0f, 0.5f, 0.5f}},
                                           ClosestCase{"cap", {0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 1.5f}},
                                           ClosestCase{"cap rim", {3.0f, 0.0f, -5.0f}, {0.3f, 0.0f, -1.4f}},
                                           ClosestCase{"inside", {0.1f, 0.2f, -1.1f}, {0.1f, 0.2f, -1.1f}}));

}  // namespace
}  // namespace engine
