/*
 * Moves or drops objects into each other and counts the trigger and collision entries that
 * recorder components on them receive. The trigger tests run the same scenario for several kinds
 * of visitor, while the collision tests check contact data, bounces, ignored layers and changing
 * scale. The last group has receivers that destroy objects or throw in the middle of delivery, to
 * see what the receivers after them still get. Recorders are attached before the simulation runs,
 * because an entry is reported when a contact begins and not repeated while it lasts.
 */
#include "engine/physics/PhysicsSystem.h"

#include <gtest/gtest.h>

#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "tests/physics/PhysicsFixture.h"

namespace engine {
namespace {

using testing_support::EntryRecorder;
using testing_support::PhysicsFixture;

// How the visitor of a trigger volume is moved through it.
enum class Visitor { KinematicBody, DynamicBodyWithoutGravity, StaticCollider, ChildOfABody };

void PrintTo(Visitor visitor, std::ostream* out) {
    // Indexed by the enumerator's value, so the names must stay in the order in which Visitor
    // declares them.
    const char* names[] = {"KinematicBody", "DynamicBodyWithoutGravity", "StaticCollider", "ChildOfABody"};
    *out << names[static_cast<int>(visitor)];
}

// Sets a trigger box reaching from -1 to 1 on each axis against a sphere of radius 0.25, with a
// recorder on each collider's object. The parameter decides whether the sphere has a body, of
// which kind, and on which object it sits.
class TriggerEntryTest : public PhysicsFixture, public ::testing::WithParamInterface<Visitor> {
protected:
    void SetUp() override {
        BoxCollider& volume = Box("Volume", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
        volume.isTrigger = true;
        inVolume = &volume.Owner().AddComponent<EntryRecorder>();

        SceneObject* holder = &Make("Visitor", outside);
        SceneObject* shape = holder;
        // In this case the collider sits on a child while the body stays on the holder. In the
        // others both names mean one object.
        if (GetParam() == Visitor::ChildOfABody)
            shape = &Make("Shape", outside, &holder->GetTransform());
        shape->AddComponent<SphereCollider>().radius = 0.25f;
        if (GetParam() != Visitor::StaticCollider) {
            Rigidbody& body = holder->AddComponent<Rigidbody>();
            body.useGravity = false;
            body.isKinematic = GetParam() == Visitor::KinematicBody;
        }
        // Tests always move the holder; a separate shape follows as its child.
        visitor = &holder->GetTransform();
        onShape = &shape->AddComponent<EntryRecorder>();
        // Stays null when the shape and the holder are one object, so tests must check it before
        // use.
        if (shape != holder)
            onHolder = &holder->AddComponent<EntryRecorder>();
    }
    // Jumps to the position without passing through the space between, then lets six frames run so
    // that entries have arrived before the caller counts them.
    void Place(glm::vec3 position) {
        visitor->SetPosition(position);
        Frames(6);
    }

    // The sphere reaches in to x = 2.75 at most, well clear of the volume's face at x = 1.
    const glm::vec3 outside{3.0f, 0.0f, 0.0f};
    Transform* visitor = nullptr;
    EntryRecorder* inVolume = nullptr;
    EntryRecorder* onShape = nullptr;
    EntryRecorder* onHolder = nullptr;
};

TEST_P(TriggerEntryTest, FiresOncePerEntryAndAgainOnlyAfterLeaving) {
    Frames(6);
    EXPECT_TRUE(inVolume->triggers.empty());

    Place({0.5f, 0.0f, 0.0f});
    ASSERT_EQ(inVolume->triggers.size(), 1u);
    // The volume is told the object that carries the collider, not the one that carries the body.
    EXPECT_EQ(inVolume->triggers[0], GetParam() == Visitor::ChildOfABody ? "Shape" : "Visitor");
    ASSERT_EQ(onShape->triggers.size(), 1u);
    EXPECT_EQ(onShape->triggers[0], "Volume");
    if (onHolder != nullptr) {
        EXPECT_EQ(onHolder->triggers.size(), 1u) << "the body's object hears of its child";
    }

    Place({0.2f, 0.3f, -0.4f});  // still inside
    // The centre is outside, but the sphere reaches back to 1.1 - 0.25 = 0.85, short of the face
    // at 1, so the pair never ended.
    Place({1.1f, 0.0f, 0.0f});   // still touching the face
    Simulate(1.0f);
    EXPECT_EQ(inVolume->triggers.size(), 1u);

    // Leaving reports nothing by itself; it only lets the next arrival count as a new entry.
    Place(outside);
    EXPECT_EQ(inVolume->triggers.size(), 1u);
    Place({0.0f, -0.5f, 0.0f});
    EXPECT_EQ(inVolume->triggers.size(), 2u);
    EXPECT_EQ(onShape->triggers.size(), 2u);
    EXPECT_TRUE(inVolume->collisions.empty()) << "a trigger pushes nothing and reports no collision";
}

TEST_P(TriggerEntryTest, DeactivatingTheVisitorEndsItsPairs) {
    Place({0.5f, 0.0f, 0.0f});
    ASSERT_EQ(inVolume->triggers.size(), 1u);
    visitor->Owner().SetActive(false);
    Frames(6);
    visitor->Owner().SetActive(true);
    Frames(6);
    EXPECT_EQ(inVolume->triggers.size(), 2u) << "back inside counts as a new entry";
}

TEST_P(TriggerEntryTest, AVolumeWhoseScaleChangesEveryStepFiresItsEntryOnce) {
    Place({0.5f, 0.0f, 0.0f});
    Transform& volume = engine.ActiveScene().Find("Volume")->GetTransform();
    for (int i = 0; i < 60; ++i) {
        // The scale climbs from 1.0 to 1.18 and drops back every ten frames. The sphere reaches
        // only to x = 0.75, so it stays inside at every size and a second entry could only come
        // from the rescaling.
        volume.SetLocalScale(glm::vec3(1.0f + 0.02f * static_cast<float>(i % 10)));
        Frames(1);
    }
    EXPECT_EQ(inVolume->triggers.size(), 1u);
    EXPECT_EQ(onShape->triggers.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Visitors, TriggerEntryTest,
                         ::testing::Values(Visitor::KinematicBody, Visitor::DynamicBodyWithoutGravity,
                                           Visitor::StaticCollider, Visitor::ChildOfABody));

class CollisionEntryTest : public PhysicsFixture {};

TEST_F(CollisionEntryTest, ACollisionEntryCarriesItsContactPointOnceWhileTheBodiesTouch) {
    // The table's top is at y = 1. The ball lands off the table's centre, so the expected contact
    // point (1.5, 1, -0.5) can't be mistaken for either object's position.
    BoxCollider& table = Box("Table", {1.0f, 0.5f, -1.0f}, {4.0f, 1.0f, 4.0f});
    EntryRecorder& onTable = table.Owner().AddComponent<EntryRecorder>();
    SphereCollider& ball = Sphere("Ball", {1.5f, 2.0f, -0.5f}, 0.5f);
    ball.Owner().AddComponent<Rigidbody>();
    EntryRecorder& onBall = ball.Owner().AddComponent<EntryRecorder>();

    Simulate(3.0f);
    ASSERT_EQ(onBall.collisions.size(), 1u) << "a resting contact is one entry";
    const EntryRecorder::Contact& contact = onBall.collisions[0];
    EXPECT_EQ(contact.other, "Table");
    EXPECT_FALSE(contact.otherHasBody);
    ASSERT_GE(contact.contactCount, 1);
    EXPECT_NEAR(glm::length(contact.point - glm::vec3(1.5f, 1.0f, -0.5f)), 0.0f, 0.02f);
    EXPECT_NEAR(glm::length(contact.normal - glm::vec3(0.0f, 1.0f, 0.0f)), 0.0f, 1e-3f)
        << "from the table to the ball";

    ASSERT_EQ(onTable.collisions.size(), 1u);
    EXPECT_EQ(onTable.collisions[0].other, "Ball");
    EXPECT_TRUE(onTable.collisions[0].otherHasBody);
    // Each receiver gets the normal pointing towards itself, so the table sees the ball's normal
    // reversed.
    EXPECT_NEAR(glm::length(onTable.collisions[0].normal - glm::vec3(0.0f, -1.0f, 0.0f)), 0.0f, 1e-3f);
    EXPECT_TRUE(onBall.triggers.empty());
}

TEST_F(CollisionEntryTest, ABounceIsANewEntryAndLayersThatIgnoreEachOtherNeverMeet) {
    Floor();
    SphereCollider& bouncing = Sphere("Bouncing", {0.0f, 0.6f, 0.0f}, 0.5f);
    bouncing.Owner().AddComponent<Rigidbody>();
    EntryRecorder& onBouncing = bouncing.Owner().AddComponent<EntryRecorder>();
    SphereCollider& ghost = Sphere("Ghost", {3.0f, 2.0f, 0.0f}, 0.5f);
    ghost.Owner().SetLayer(9);
    ghost.Owner().AddComponent<Rigidbody>();
    EntryRecorder& onGhost = ghost.Owner().AddComponent<EntryRecorder>();
    // Set before the first step, so the ghost never gets the chance to touch the floor.
    Physics::IgnoreLayerCollision(0, 9);

    Simulate(1.0f);
    EXPECT_EQ(onBouncing.collisions.size(), 1u);
    Rigidbody& body = *bouncing.AttachedRigidbody();
    // A velocity change of 4 upwards lifts the ball about 0.8 units under a gravity of 9.81 and
    // brings it down after about 0.8 s, so both take-off and landing fit in the two seconds that
    // follow.
    body.AddForce({0.0f, 4.0f, 0.0f}, ForceMode::VelocityChange);
    Simulate(2.0f);
    EXPECT_EQ(onBouncing.collisions.size(), 2u);
    EXPECT_TRUE(onGhost.collisions.empty());
    EXPECT_LT(ghost.GetTransform().Position().y, -1.0f) << "it fell through the floor";
}

TEST_F(CollisionEntryTest, ABodyWhoseScaleChangesEveryStepWhileItRestsReportsOneEntry) {
    Floor();
    BoxCollider& crate = Box("Crate", {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
    crate.Owner().AddComponent<Rigidbody>();
    EntryRecorder& onCrate = crate.Owner().AddComponent<EntryRecorder>();
    // Lets the crate settle first, so its one genuine entry is already counted when the scaling
    // starts.
    Simulate(1.0f);
    ASSERT_EQ(onCrate.collisions.size(), 1u);
    for (int i = 0; i < 60; ++i) {
        // Wider and narrower, never taller: it keeps lying on the floor.
        const float width = 1.0f + 0.05f * static_cast<float>(i % 10);
        // The width grows from 1.0 to 1.45 and snaps back, so the shape changes in both directions
        // while the contact lasts.
        crate.GetTransform().SetLocalScale({width, 1.0f, width});
        Frames(1);
    }
    EXPECT_EQ(onCrate.collisions.size(), 1u);
}

// What the first receiver of a child collider's entry destroys before the receivers on its body's object.
enum class Vandal { TheOtherBody, ItsOwnObject };

void PrintTo(Vandal vandal, std::ostream* out) {
    *out << (vandal == Vandal::TheOtherBody ? "TheOtherBody" : "ItsOwnObject");
}

class DestroyingReceiverTest : public PhysicsFixture, public ::testing::WithParamInterface<Vandal> {};

TEST_P(DestroyingReceiverTest, LaterReceiversSeeOnlyWhatIsStillThere) {
    struct Destroyer : Component {
        Vandal what = Vandal::TheOtherBody;

    protected:
        // Destroys during delivery, not at the end of the frame, so the sender must check again
        // what still exists before it calls the next receiver. In the first branch this component
        // goes with its object, so nothing may touch a member afterwards.
        void OnCollisionEntry(const Collision& collision) override {
            if (what == Vandal::ItsOwnObject)
                DestroyImmediate(Owner());
            else if (collision.rigidbody != nullptr)
                Engine::Current().DestroyImmediate(*collision.rigidbody);
        }
    };
    struct Probe : Component {
        int calls = 0;
        std::string self;
        std::string other;
        std::string otherBody;

    protected:
        // Copies the names into strings at once, so the test can read them after the run without
        // touching objects that may have been destroyed.
        void OnCollisionEntry(const Collision& collision) override {
            if (calls++ > 0)
                return;  // the first one is the entry whose other body was just destroyed
            self = collision.GetContact(0).thisCollider->Owner().Name();
            other = collision.GetContact(0).otherCollider->Owner().Name();
            otherBody = collision.rigidbody != nullptr ? collision.rigidbody->Owner().Name() : "";
        }
    };
    // The bumper's front is at x = -0.75 and the target begins at 0.85. At 3 units per second the
    // gap of 1.6 closes in a little over half a second, within the second simulated.
    SceneObject& cart = Make("Cart", {-1.0f, 0.0f, 0.0f});
    Rigidbody& cartBody = cart.AddComponent<Rigidbody>();
    cartBody.useGravity = false;
    SceneObject& bumper = Make("Bumper", {-1.0f, 0.0f, 0.0f}, &cart.GetTransform());
    bumper.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    // The destroyer sits on the child that owns the collider and the probe on the body's object,
    // so the probe's turn comes after the damage is done.
    bumper.AddComponent<Destroyer>().what = GetParam();
    Probe& probe = cart.AddComponent<Probe>();
    SphereCollider& target = Sphere("Target", {1.1f, 0.0f, 0.0f}, 0.25f);
    target.Owner().AddComponent<Rigidbody>().useGravity = false;

    Frames(1);
    cartBody.SetVelocity({3.0f, 0.0f, 0.0f});
    Simulate(1.0f);
    if (GetParam() == Vandal::ItsOwnObject) {
        EXPECT_EQ(engine.ActiveScene().Find("Bumper"), nullptr);
        EXPECT_EQ(probe.calls, 0) << "its collider is gone: there is no entry left to hear of";
    } else {
        // At least one rather than exactly one: the target's collider outlives its body and may be
        // entered again. The probe keeps the first entry only.
        ASSERT_GE(probe.calls, 1);
        EXPECT_EQ(probe.self, "Bumper");
        EXPECT_EQ(probe.other, "Target");
        EXPECT_EQ(probe.otherBody, "") << "the target's body is gone, its collider is static now";
    }
}

INSTANTIATE_TEST_SUITE_P(Vandals, DestroyingReceiverTest,
                         ::testing::Values(Vandal::TheOtherBody, Vandal::ItsOwnObject));

class FaultyEntry : public Component {
public:
    int calls = 0;

protected:
    void OnCollisionEntry(const Collision&) override {
        // Counted before the throw, so the test can tell one delivery from none.
        ++calls;
        throw MissingReferenceError("no target");
    }
};

TEST_F(CollisionEntryTest, AnEntryThatThrowsIsReportedAndTheOthersStillRun) {
    Floor();
    SphereCollider& ball = Sphere("Ball", {0.0f, 1.0f, 0.0f}, 0.5f);
    ball.Owner().AddComponent<Rigidbody>();
    FaultyEntry& faulty = ball.Owner().AddComponent<FaultyEntry>();
    EntryRecorder& after = ball.Owner().AddComponent<EntryRecorder>();
    // Has to exist before the simulation runs in order to hold the line logged for the throwing
    // receiver.
    LogCapture capture;
    Simulate(1.0f);
    EXPECT_EQ(faulty.calls, 1);
    EXPECT_EQ(after.collisions.size(), 1u);
    // Ends the test when nothing was logged, which keeps the index below within range.
    ASSERT_FALSE(capture.Lines().empty());
    EXPECT_NE(capture.Lines()[0].find("collision entry"), std::string::npos);
}

TEST_F(CollisionEntryTest, DestroyingAnObjectInAnEntryIsSafe) {
    Floor();
    SphereCollider& ball = Sphere("Ball", {0.0f, 1.0f, 0.0f}, 0.5f);
    ball.Owner().AddComponent<Rigidbody>();
    struct Vanish : Component {
    protected:
        void OnCollisionEntry(const Collision&) override { DestroyImmediate(Owner()); }
    };
    // The recorder added next is still waiting for the same entry when its object disappears.
    ball.Owner().AddComponent<Vanish>();
    ball.Owner().AddComponent<EntryRecorder>();
    Simulate(1.0f);
    EXPECT_EQ(engine.ActiveScene().Find("Ball"), nullptr);
    // With the ball gone, neither its body nor its pair with the floor may remain in the physics
    // system's counts.
    EXPECT_EQ(physics.RigidbodyCount(), 0);
    EXPECT_EQ(physics.TouchingPairCount(), 0);
}

}  // namespace
}  // namespace engine
