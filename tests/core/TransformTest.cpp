/*
 * Checks how transforms relate local and world values as parents move, change or are removed,
 * together with scene lookups and activity in the hierarchy, and then the random generator's
 * replay and ranges. The transform tests build a small tree, change one node and read the effect
 * on the others. A turn of 90 degrees about y takes +z to +x and +x to -z, which explains most of
 * the expected vectors. The generator's state is global, so each random test seeds it first.
 */
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GlmExpect.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

using testing_support::ExpectNear;

class TransformTest : public EngineFixture {};

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacement) {
    Transform& parent = Make("Parent").GetTransform();
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    Transform& child = Make("Child").GetTransform();
    child.SetPosition({10, 0, 4});
    child.SetEulerAngles({0, 45, 0});

    // By default the world placement is kept and the local values are worked out anew: the local
    // yaw becomes 45 - 90 = -45 degrees and the local scale 1 / 2 = 0.5.
    child.SetParent(&parent);

    ExpectNear(child.Position(), {10, 0, 4});
    ExpectNear(child.LocalPosition(), {-2, 0, 0});  // +z of the world is -x of the turned parent, halved
    EXPECT_NEAR(child.EulerAngles().y, 45.0f, 1e-3f);
    ExpectNear(child.LossyScale(), {1, 1, 1});
    child.SetParent(nullptr);
    ExpectNear(child.Position(), {10, 0, 4});
}

TEST_F(TransformTest, PointsAndDirectionsConvertBetweenSpaces) {
    Transform& t = Make("T").GetTransform();
    t.SetPosition({1, 2, 3});
    t.SetEulerAngles({0, 90, 0});
    t.SetLocalScale({2, 1, 1});
    ExpectNear(t.Forward(), {1, 0, 0});
    ExpectNear(t.Right(), {0, 0, -1});
    // Scale, then turn, then move: x = 1 becomes 2, turns to (0, 0, -2), and added to (1, 2, 3)
    // gives (1, 2, 1).
    ExpectNear(t.TransformPoint({1, 0, 0}), {1, 2, 1});
    ExpectNear(t.InverseTransformPoint(t.TransformPoint({0.5f, 3, -2})), {0.5f, 3, -2});
    // A direction is only turned, so its length stays 1; a vector is scaled as well, so it gets
    // length 2. Neither takes the position.
    ExpectNear(t.TransformDirection({1, 0, 0}), {0, 0, -1});
    ExpectNear(t.TransformVector({1, 0, 0}), {0, 0, -2});
    ExpectNear(t.InverseTransformDirection({1, 0, 0}), {0, 0, 1});
}

TEST_F(TransformTest, LookAtTurnsForwardToTheTargetAndRefusesACycle) {
    Transform& t = Make("T").GetTransform();
    // Looking straight back could also be reached by pitching over; the check of Up makes sure it
    // is a half turn about y.
    t.LookAt({0, 0, -5});
    ExpectNear(t.Forward(), {0, 0, -1});
    ExpectNear(t.Up(), {0, 1, 0});
    Transform& child = scene().CreateObject("Child", &t).GetTransform();
    // The child is below t, so this would close a loop. The two lookups that follow show that the
    // refused call left the tree as it was.
    EXPECT_THROW(t.SetParent(&child), std::logic_error);
    EXPECT_EQ(t.Find("Child"), &child);
    EXPECT_EQ(scene().FindPath("T/Child"), &child.Owner());
}

TEST_F(TransformTest, FindingSkipsInactiveObjects) {
    struct Marker : Component {};
    SceneObject& hidden = Make("Twin");
    hidden.SetTag("Player");
    hidden.AddComponent<Marker>();
    // The hidden twin is made first, so a search that did not skip inactive objects would return
    // it.
    hidden.SetActive(false);
    SceneObject& shown = Make("Twin");
    shown.SetTag("Player");
    Marker& marker = shown.AddComponent<Marker>();
    EXPECT_EQ(SceneObject::Find("Twin"), &shown);
    EXPECT_EQ(SceneObject::FindWithTag("Player"), &shown);
    EXPECT_EQ(SceneObject::FindComponentOfType<Marker>(), &marker);
    // With inactive objects included, the earlier twin is the one found.
    EXPECT_EQ(scene().Find("Twin", true), &hidden);
}

TEST_F(TransformTest, CachedWorldValuesFollowAMovingParentAndCountTheirChanges) {
    Transform& root = Make("Root").GetTransform();
    Transform& mid = scene().CreateObject("Mid", &root).GetTransform();
    Transform& leaf = scene().CreateObject("Leaf", &mid).GetTransform();
    Transform& other = Make("Other").GetTransform();
    mid.SetLocalPosition({0, 0, 1});
    leaf.SetLocalPosition({1, 0, 0});
    ExpectNear(leaf.Position(), {1, 0, 1});  // the caches are now filled

    // Read after the caches are filled, so a rise shows that the root's change reached two levels
    // down to values already computed.
    uint64_t leafCount = leaf.ChangeCount();
    uint64_t otherCount = other.ChangeCount();
    root.SetPosition({0, 5, 0});
    root.SetEulerAngles({0, 90, 0});
    root.SetLocalScale({2, 2, 2});
    EXPECT_GT(leaf.ChangeCount(), leafCount);
    EXPECT_EQ(other.ChangeCount(), otherCount);
    // +z of the turned root is +x of the world, +x is -z; both doubled
    ExpectNear(leaf.Position(), {2, 5, -2});
    // glm matrices are indexed by column, and column 3 holds the translation, so this must agree
    // with Position().
    ExpectNear(glm::vec3(leaf.LocalToWorldMatrix()[3]), {2, 5, -2});
    ExpectNear(leaf.LossyScale(), {2, 2, 2});
    EXPECT_NEAR(leaf.EulerAngles().y, 90.0f, 1e-3f);
    ExpectNear(leaf.InverseTransformPoint({2, 5, -2}), {0, 0, 0});
    // The point lies 2 above the leaf in the world, which is 1 in the leaf's space because of the
    // doubled scale.
    ExpectNear(glm::vec3(leaf.WorldToLocalMatrix() * glm::vec4(2, 7, -2, 1)), {0, 1, 0});

    // Writing the values it already has is no change.
    leafCount = leaf.ChangeCount();
    root.SetLocalPosition(root.LocalPosition());
    leaf.SetLocalScale(leaf.LocalScale());
    EXPECT_EQ(leaf.ChangeCount(), leafCount);

    // A new parent moves the world placement of the whole subtree (local values kept).
    uint64_t midCount = mid.ChangeCount();
    // Passing false keeps the local values: mid at (0, 0, 1) under the unmoved other, plus the
    // leaf's (1, 0, 0), gives (1, 0, 1).
    mid.SetParent(&other, false);
    EXPECT_GT(mid.ChangeCount(), midCount);
    EXPECT_GT(leaf.ChangeCount(), leafCount);
    ExpectNear(leaf.Position(), {1, 0, 1});
    // Moving the new parent must reach the leaf too, so the caches follow the new chain.
    other.SetLocalPosition({0, 0, -1});
    ExpectNear(leaf.Position(), {1, 0, 0});
}

TEST_F(TransformTest, ActivityInHierarchyFollowsActivationAndReparenting) {
    SceneObject& a = Make("A");
    SceneObject& b = Make("B");
    SceneObject& child = scene().CreateObject("Child", &a.GetTransform());
    SceneObject& grandchild = scene().CreateObject("Grandchild", &child.GetTransform());
    EXPECT_TRUE(grandchild.ActiveInHierarchy());
    a.SetActive(false);
    EXPECT_FALSE(grandchild.ActiveInHierarchy());
    // The grandchild's own flag is untouched; it becomes active because its chain now runs through
    // b, which is active.
    child.GetTransform().SetParent(&b.GetTransform());
    EXPECT_TRUE(grandchild.ActiveInHierarchy());
    b.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    b.SetActive(true);
    child.SetActive(false);
    EXPECT_FALSE(grandchild.ActiveInHierarchy());
    EXPECT_TRUE(b.ActiveInHierarchy());
    // Detached from the inactive child, the grandchild depends on its own flag alone, which was
    // never cleared.
    grandchild.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(grandchild.ActiveInHierarchy());
}

TEST(RandomTest, SavedStateReplaysTheSameNumbers) {
    Random::InitState(42);
    Random::State saved = Random::GetState();
    float a = Random::Range(0.0f, 1.0f);
    int b = Random::Range(0, 100);
    Random::SetState(saved);
    // Each draw advances the state, so the replay must ask for the same kinds in the same order;
    // the float is then exactly equal.
    EXPECT_EQ(Random::Range(0.0f, 1.0f), a);
    EXPECT_EQ(Random::Range(0, 100), b);
}

TEST(RandomTest, RangesStayInsideTheirBounds) {
    Random::InitState(7);
    bool sawLow = false;
    bool sawHigh = false;
    for (int i = 0; i < 20000; ++i) {
        int n = Random::Range(0, 5);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 5);  // the upper bound is exclusive
        sawLow |= n == 0;
        sawHigh |= n == 4;
        float f = Random::Range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        // The float range may return its upper bound, unlike the integer one.
        ASSERT_LE(f, 3.0f);
        ASSERT_LE(glm::length(Random::InsideUnitSphere()), 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty integer range returns its lower bound.
    EXPECT_EQ(Random::Range(3, 3), 3);
}

}  // namespace
