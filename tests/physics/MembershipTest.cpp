/*
 * Changes which colliders and bodies take part in the simulation and checks that queries, trigger
 * entries, attached bodies and joints follow. A table of cases acts on a probe from inside a frame
 * step, queries at once in the same frame, then queries again some frames later, because some
 * changes show immediately and others only at the next step. The remaining tests let a few frames
 * pass after each change and cover moving a collider to another body, reusing its shape after a
 * pause, and a joint whose partner goes away and returns.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Instantiate.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/detail/BodyStore.h"
#include "tests/physics/PhysicsFixture.h"

namespace engine {
namespace {

using testing_support::EntryRecorder;
using testing_support::PhysicsFixture;

/// Runs an action once, in its frame step: after that frame's physics steps, before its end.
class FrameAction : public Component {
public:
    std::function<void()> action;

protected:
    void Update() override {
        if (action) {
            // Moved out and cleared before it runs. The action therefore happens once even if it
            // throws, and it may store a new one without overwriting the function being executed.
            std::function<void()> run = std::move(action);
            action = nullptr;
            run();
        }
    }
};

// What a frame step does to a small static sphere that sits (or will sit) inside a trigger volume.
struct ProbeCase {
    const char* name;
    bool startsEnabled;
    bool startsAway;  // under a parent outside the volume
    // A plain function pointer takes only lambdas without captures, so the objects an action needs
    // are passed in.
    void (*act)(SphereCollider& probe, Transform& inside);
    int foundInTheFrame;  // by a query right after the action: 1, 0, or -1 where not asked (below)
    bool foundAfter;      // by a query after the next frames
    int newEntries;       // trigger entries of the volume after the action
};

void PrintTo(const ProbeCase& c, std::ostream* out) {
    *out << c.name;
}

class ProbeInOneFrame : public PhysicsFixture, public ::testing::WithParamInterface<ProbeCase> {
protected:
    // The pointer is only compared, never followed. Triggers are ignored, so the volume around the
    // probe stays out of the results.
    bool Found(const Collider* probe) {
        std::vector<Collider*> found;
        Physics::OverlapSphere({0.0f, 0.0f, 0.0f}, 0.5f, found, Physics::AllLayers,
                               QueryTriggerInteraction::Ignore);
        return std::find(found.begin(), found.end(), probe) != found.end();
    }
};

TEST_P(ProbeInOneFrame, IsQueriedAndReportedExactlyWhileItIsInTheWorld) {
    const ProbeCase& c = GetParam();
    BoxCollider& volume = Box("Volume", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    volume.isTrigger = true;
    EntryRecorder& entries = volume.Owner().AddComponent<EntryRecorder>();
    Transform& inside = Make("Inside", {0.0f, 0.0f, 0.0f}).GetTransform();
    Transform& away = Make("Away", {5.0f, 0.0f, 0.0f}).GetTransform();
    SceneObject& object = Make("Probe", glm::vec3(0.0f), c.startsAway ? &away : &inside);
    // A local position of zero puts the probe exactly on its parent: the origin for Inside, (5, 0,
    // 0) for Away.
    object.GetTransform().SetLocalPosition(glm::vec3(0.0f));
    SphereCollider& probe = object.AddComponent<SphereCollider>();
    probe.radius = 0.25f;
    probe.SetEnabled(c.startsEnabled);
    Frames(3);
    // Later entries are counted from here, since a probe that starts enabled inside has already
    // caused one.
    const size_t before = entries.triggers.size();
    ASSERT_EQ(before, c.startsEnabled && !c.startsAway ? 1u : 0u);
    ASSERT_EQ(Found(&probe), c.startsEnabled && !c.startsAway);

    // The id is kept because some actions destroy the probe; resolving it later tells whether the
    // reference may still be used.
    const ObjectId probeId = probe.Id();
    bool foundInTheFrame = false;
    // The captures refer to locals of this test, which holds because the action runs within the
    // next Frames call.
    Make("Actor").AddComponent<FrameAction>().action = [&] {
        c.act(probe, inside);
        foundInTheFrame = Found(&probe);
    };
    // The action comes after this frame's physics steps, so its query sees the world before
    // another step has taken in the change.
    Frames(1);
    if (c.foundInTheFrame >= 0) {
        EXPECT_EQ(foundInTheFrame, c.foundInTheFrame == 1);
    }
    Frames(3);
    const bool alive = Object::Resolve(probeId) != nullptr;
    EXPECT_EQ(alive && Found(&probe), c.foundAfter);
    EXPECT_EQ(static_cast<int>(entries.triggers.size() - before), c.newEntries);
}

// The true and false given for the in-frame result become 1 and 0; -1 leaves that check out.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProbeInOneFrame,
    ::testing::Values(
        ProbeCase{"Enabled", false, false, [](SphereCollider& p, Transform&) { p.SetEnabled(true); }, true,
                  true, 1},
        ProbeCase{"EnabledThenDisabled", false, false,
                  [](SphereCollider& p, Transform&) {
                      // No step runs between the two calls, so the volume never meets the probe
                      // and reports nothing.
                      p.SetEnabled(true);
                      p.SetEnabled(false);
                  },
                  false, false, 0},
        // Disabling ends its pairs: enabled again, it enters anew.
        ProbeCase{"DisabledThenEnabled", true, false,
                  [](SphereCollider& p, Transform&) {
                      p.SetEnabled(false);
                      p.SetEnabled(true);
                  },
                  true, true, 1},
        // A move reaches the world at the next step, as queries document.
        ProbeCase{"ReparentedIntoTheVolume", true, true,
                  [](SphereCollider& p, Transform& inside) { p.GetTransform().SetParent(&inside, false); },
                  false, true, 1},
        // Within the frame the broadphase still has it inside while the exact test sees where it is now.
        ProbeCase{"ReparentedOutOfTheVolume", true, false,
                  [](SphereCollider& p, Transform&) {
                      // Without keeping the world position, the local zero becomes the world
                      // origin, still inside the volume. The next line is what takes it out, to z
                      // = 4 with the face at 1.
                      p.GetTransform().SetParent(nullptr, false);
                      p.GetTransform().SetPosition({0.0f, 0.0f, 4.0f});
                  },
                  -1, false, 0},
        // Destruction comes at the end of the frame: until then it is still there.
        ProbeCase{"Destroyed", true, false, [](SphereCollider& p, Transform&) { Destroy(p); }, true, false,
                  0},
        ProbeCase{"EnabledThenDestroyed", false, false,
                  [](SphereCollider& p, Transform&) {
                      // Visible to a query for the rest of the frame, but gone before a step could
                      // report its entry.
                      p.SetEnabled(true);
                      Destroy(p);
                  },
                  true, false, 0},
        ProbeCase{"ObjectDeactivated", true, false,
                  [](SphereCollider& p, Transform&) { p.Owner().SetActive(false); }, false, false, 0}),
    [](const ::testing::TestParamInfo<ProbeCase>& param) { return std::string(param.param.name); });

class ColliderMembershipTest : public PhysicsFixture {};

TEST_F(ColliderMembershipTest, AColliderReparentedUnderAnotherBodyMovesWithThatBody) {
    SceneObject& first = Make("First", {0.0f, 5.0f, 0.0f});
    Rigidbody& firstBody = first.AddComponent<Rigidbody>();
    firstBody.useGravity = false;
    SceneObject& second = Make("Second", {3.0f, 5.0f, 0.0f});
    Rigidbody& secondBody = second.AddComponent<Rigidbody>();
    SphereCollider& shape =
        Make("Shape", glm::vec3(0.0f), &first.GetTransform()).AddComponent<SphereCollider>();
    shape.GetTransform().SetLocalPosition(glm::vec3(0.0f));
    shape.radius = 0.5f;
    Frames(2);
    ASSERT_EQ(shape.AttachedRigidbody(), &firstBody);

    // The local position of zero is kept, so the shape jumps from the first body to the centre of
    // the second.
    shape.GetTransform().SetParent(&second.GetTransform(), false);
    Simulate(0.5f);
    EXPECT_EQ(shape.AttachedRigidbody(), &secondBody);
    // Half a second of free fall from 5 at a gravity of 9.81 is about 1.2 units, which ends near
    // 3.8.
    EXPECT_LT(second.GetTransform().Position().y, 4.0f) << "the second body falls";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit));
    EXPECT_EQ(hit.collider, &shape);
    EXPECT_EQ(hit.rigidbody, &secondBody);
    EXPECT_NEAR(hit.point.y, second.GetTransform().Position().y + 0.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit))
        << "the first body has no shape";
    EXPECT_NEAR(first.GetTransform().Position().y, 5.0f, 1e-4f);
}

TEST_F(ColliderMembershipTest, AColliderEnabledAgainKeepsItsShapeUnlessItsValuesChanged) {
    BoxCollider& box = Box("Box", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    SphereCollider& ball = Sphere("Ball", {3.0f, 0.0f, 0.0f}, 0.5f);
    ball.Owner().AddComponent<Rigidbody>().useGravity = false;
    Frames(2);
    detail::BodyStore& store = physics.Bodies();
    // Remembered only to compare addresses later: the same address means the shape was kept. The
    // box has no body and the ball has one, so both kinds of collider are covered.
    const btCollisionShape* boxShape = store.Find(box)->shape.get();
    const btCollisionShape* ballShape = store.Find(ball)->shape.get();

    box.SetEnabled(false);
    ball.SetEnabled(false);
    Frames(1);
    box.SetEnabled(true);
    ball.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(store.Find(box)->shape.get(), boxShape);
    EXPECT_EQ(store.Find(ball)->shape.get(), ballShape);

    box.SetEnabled(false);
    // Nothing is in the world to update at this moment, so the new height has to be noticed on
    // enabling. A height of 3 about the origin puts the top at 1.5.
    box.size = {1.0f, 3.0f, 1.0f};
    box.SetEnabled(true);
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit));
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f) << "a size changed while disabled is the size it comes back with";
    ASSERT_TRUE(Physics::Raycast({3.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit));
    EXPECT_EQ(hit.collider, &ball);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

TEST_F(ColliderMembershipTest, AJointWhoseConnectedBodyComesBackHoldsToItsFirstRestPose) {
    SceneObject& post = Make("Post", {0.0f, 5.0f, 0.0f});
    post.AddComponent<BoxCollider>().size = glm::vec3(0.2f);
    Rigidbody& anchor = post.AddComponent<Rigidbody>();
    // Kinematic, so gravity and the pull of the weight leave the post where it is.
    anchor.isKinematic = true;
    SceneObject& weight = Make("Weight", {0.0f, 4.0f, 0.0f});
    weight.AddComponent<SphereCollider>().radius = 0.2f;
    Rigidbody& body = weight.AddComponent<Rigidbody>();
    HingeJoint& hinge = weight.AddComponent<HingeJoint>();
    hinge.connectedBody = &anchor;
    // In the weight's own space, one unit above its centre at y = 4, which is the post's position
    // at y = 5.
    hinge.anchor = {0.0f, 1.0f, 0.0f};
    Simulate(1.0f);
    ASSERT_NEAR(body.Position().y, 4.0f, 0.02f) << "it hangs from the post";

    // The joint loses its partner, and half a second of free fall takes the weight from 4 to about
    // 2.8.
    anchor.SetEnabled(false);
    Simulate(0.5f);
    ASSERT_LT(body.Position().y, 3.0f) << "with the post gone it falls";

    anchor.SetEnabled(true);
    Simulate(3.0f);
    // A rest pose taken anew when the post returned would leave the weight hanging below 3; ending
    // at 4 shows that the first one was kept.
    EXPECT_NEAR(glm::length(body.Position() - glm::vec3(0.0f, 4.0f, 0.0f)), 0.0f, 0.1f)
        << "the joint pulls it back to where it hung";
}

}  // namespace
}  // namespace engine
