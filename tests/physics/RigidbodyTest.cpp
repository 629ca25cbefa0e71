/*
 * Checks how rigid bodies move: falling and resting, forces and locks, kinematic pushing,
 * teleports, sleep, hinge limits, a jointed ragdoll and repeatable results. Most tests build a
 * scene with the shared fixture, step it in frames of 1/60 s and compare positions or velocities
 * with values worked out by hand. Physics advances in its own steps of 0.02 s, so some frames run
 * no step, and the expected numbers count steps rather than frames. The determinism test does
 * without the fixture, because it needs two engines, one after the other.
 */
#include "engine/physics/Rigidbody.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"
#include "tests/physics/PhysicsFixture.h"
#include "tests/support/Systems.h"

namespace engine {
namespace {

using testing_support::PhysicsFixture;

class RigidbodyTest : public PhysicsFixture {};

TEST_F(RigidbodyTest, SphereDroppedOnABoxComesToRestOnIt) {
    Box("Table", {2.0f, 0.5f, -1.0f}, {3.0f, 1.0f, 3.0f});
    SphereCollider& ball = Sphere("Ball", {2.3f, 4.0f, -0.8f}, 0.25f);
    Rigidbody& body = ball.Owner().AddComponent<Rigidbody>();

    Simulate(0.5f);
    EXPECT_LT(ball.GetTransform().Position().y, 3.0f) << "the ball falls";
    Simulate(3.0f);

    const glm::vec3 rest = ball.GetTransform().Position();
    // The table is 1 high and centred at y = 0.5, so its top is at 1.0 and the ball's centre rests
    // one radius above it, at 1.25.
    EXPECT_NEAR(rest.y, 1.0f + 0.25f, 0.01f) << "on the table's top face";
    EXPECT_NEAR(rest.x, 2.3f, 0.01f);
    EXPECT_NEAR(rest.z, -0.8f, 0.01f);
    EXPECT_LT(glm::length(body.Velocity()), 0.05f);
    // Compared exactly: once at rest, the body and its scene object must report the very same
    // position.
    EXPECT_EQ(body.Position(), rest);
}

struct MassCase {
    float mass;
};

// GoogleTest finds this by its name and argument type and uses it to print the parameter.
void PrintTo(const MassCase& c, std::ostream* out) {
    *out << "mass " << c.mass;
}

// WithParamInterface rather than TestWithParam, because PhysicsFixture already derives from
// ::testing::Test and a second copy of that base would be ambiguous.
class ForceModeTest : public PhysicsFixture, public ::testing::WithParamInterface<MassCase> {};

TEST_P(ForceModeTest, AVelocityChangeIgnoresMassAndAnImpulseDoesNot) {
    const float mass = GetParam().mass;
    // Gravity and angular drag are off, so that only the applied force can change the motion. The
    // two bodies start 10 apart in z to keep them from touching.
    auto makeBody = [&](const char* name, float z) -> Rigidbody& {
        SphereCollider& sphere = Sphere(name, {0.0f, 5.0f, z}, 0.5f);
        Rigidbody& body = sphere.Owner().AddComponent<Rigidbody>();
        body.mass = mass;
        body.useGravity = false;
        body.angularDrag = 0.0f;
        return body;
    };
    Rigidbody& pushed = makeBody("Pushed", 0.0f);
    Rigidbody& kicked = makeBody("Kicked", 10.0f);
    const glm::vec3 amount(3.0f, 0.0f, -1.5f);

    pushed.AddForce(amount, ForceMode::VelocityChange);
    kicked.AddForce(amount, ForceMode::Impulse);
    // Read before any frame runs: both calls must change the velocity at once, not at the next
    // step.
    EXPECT_EQ(pushed.Velocity(), amount);
    // An impulse is divided by the mass: with mass 4 the amount (3, 0, -1.5) gives (0.75, 0,
    // -0.375), with mass 0.25 it gives (12, 0, -6).
    EXPECT_NEAR(glm::length(kicked.Velocity() - amount / mass), 0.0f, 1e-6f);

    const glm::vec3 start = pushed.Position();
    Simulate(0.5f);
    EXPECT_NEAR(glm::length(pushed.Velocity() - amount), 0.0f, 1e-5f) << "nothing slows a free body";
    // Half a second at (3, 0, -1.5) carries the body by (1.5, 0, -0.75). The tolerance is wider
    // than for the velocity because the error of each step adds up in the position.
    EXPECT_NEAR(glm::length(pushed.Position() - (start + amount * 0.5f)), 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Masses, ForceModeTest,
                         ::testing::Values(MassCase{1.0f}, MassCase{4.0f}, MassCase{0.25f}));

TEST_F(RigidbodyTest, AVelocityChangeAtAPointAboveTheCentreSpinsTheBody) {
    SphereCollider& sphere = Sphere("Spun", {0.0f, 5.0f, 0.0f}, 0.5f);
    Rigidbody& body = sphere.Owner().AddComponent<Rigidbody>();
    body.useGravity = false;
    Frames(1);
    const glm::vec3 centre = body.WorldCenterOfMass();
    body.AddForceAtPosition({0.0f, 0.0f, 2.0f}, centre + glm::vec3(0.0f, 0.5f, 0.0f),
                            ForceMode::VelocityChange);
    EXPECT_NEAR(glm::length(body.Velocity() - glm::vec3(0.0f, 0.0f, 2.0f)), 0.0f, 1e-5f);
    // The expected spin is the arm crossed with the velocity change, with neither mass nor inertia
    // in it: (0, 0.5, 0) x (0, 0, 2) = (1, 0, 0), one radian per second about x.
    EXPECT_NEAR(glm::length(body.AngularVelocity() -
                            glm::cross(glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0.0f, 0.0f, 2.0f))),
                0.0f, 1e-5f);
}

// A character-like capsule standing on the floor, pushed sideways above its centre.
class LockTest : public PhysicsFixture {
protected:
    Rigidbody& Character() {
        Floor();
        SceneObject& object = Make("Character", {0.0f, 1.0f, 0.0f});
        object.AddComponent<CapsuleCollider>();
        Rigidbody& body = object.AddComponent<Rigidbody>();
        body.constraints = RigidbodyConstraints::FreezeRotation;
        return body;
    }
    // The cosine of the tilt: 1 when upright, 0 when lying flat. The limits used below are 0.9999,
    // less than one degree of tilt, and 0.5, which is 60 degrees.
    static float Uprightness(const Rigidbody& body) {
        return (body.Rotation() * glm::vec3(0.0f, 1.0f, 0.0f)).y;
    }
    // Applied 0.9 above the body's position, so it both shifts the body and tries to tip it over.
    // With rotation frozen only the shift may show.
    static void Push(Rigidbody& body) {
        body.AddForceAtPosition({4.0f, 0.0f, 0.0f}, body.Position() + glm::vec3(0.0f, 0.9f, 0.0f),
                                ForceMode::VelocityChange);
    }
};

TEST_F(LockTest, LocksKeepABodyUprightUnderAPushAndReleasingThemLetsItTumble) {
    Rigidbody& body = Character();
    Simulate(0.5f);
    Push(body);
    Simulate(2.0f);
    EXPECT_GT(Uprightness(body), 0.9999f);
    EXPECT_GT(body.Position().x, 0.5f) << "the push still moves it";

    // The constraints change on a body that is already being simulated, and the change must take
    // hold without the component being made anew.
    body.constraints = RigidbodyConstraints::None;
    Push(body);
    Simulate(2.0f);
    EXPECT_LT(Uprightness(body), 0.5f) << "it falls over";
}

TEST_F(LockTest, PositionLocksHoldAnAxis) {
    Rigidbody& body = Character();
    body.constraints = RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionX;
    Simulate(0.5f);
    // Taken after the body has settled, then compared exactly below: a locked axis must not drift
    // even by a rounding error, while z stays free to move.
    const float x = body.Position().x;
    Push(body);
    body.AddForce({0.0f, 0.0f, 2.0f}, ForceMode::VelocityChange);
    Simulate(1.0f);
    EXPECT_EQ(body.Position().x, x);
    EXPECT_GT(body.Position().z, 0.5f);
}

TEST_F(RigidbodyTest, AKinematicBodyDrivenByMovePositionPushesADynamicOne) {
    Floor();
    SceneObject& pusher = Make("Pusher", {-2.0f, 0.5f, 0.0f});
    pusher.AddComponent<BoxCollider>();
    Rigidbody& drive = pusher.AddComponent<Rigidbody>();
    // Kinematic, so the ball cannot push back and the distance travelled can be worked out
    // exactly.
    drive.isKinematic = true;
    SphereCollider& ball = Sphere("Ball", {0.0f, 0.5f, 0.0f}, 0.5f);
    ball.Owner().AddComponent<Rigidbody>();
    Simulate(0.2f);

    // 2 units per second for one second.
    for (int frame = 0; frame < 60; ++frame) {
        // The target is built from the body's current position, which changes only when a physics
        // step runs. In a frame without a step the next call asks for the same target again, so
        // moves do not pile up.
        drive.MovePosition(drive.Position() + glm::vec3(2.0f / 60.0f, 0.0f, 0.0f));
        Frames(1);
    }
    // One second holds 50 steps of 0.02 s, each moving 2/60, so the pusher covers 1.667 and ends
    // near x = -0.333.
    EXPECT_NEAR(pusher.GetTransform().Position().x, -2.0f + 50.0f * 2.0f / 60.0f, 1e-3f)
        << "one move per physics step (50 of the 60 frames ran one)";
    EXPECT_GT(ball.GetTransform().Position().x, 0.5f);
}

TEST_F(RigidbodyTest, ASceneObjectMovedByACodeTeleportsItsBody) {
    SphereCollider& ball = Sphere("Ball", {0.0f, 5.0f, 0.0f}, 0.5f);
    Rigidbody& body = ball.Owner().AddComponent<Rigidbody>();
    body.useGravity = false;
    body.SetVelocity({1.0f, 0.0f, 0.0f});
    Simulate(0.1f);
    ball.GetTransform().SetPosition({10.0f, 2.0f, 3.0f});
    Frames(3);  // two physics steps
    // By 0.1 s five steps of 0.02 s have run and by 0.15 s seven, so two follow the teleport. At 1
    // unit per second they add 0.04 to x = 10.
    EXPECT_NEAR(glm::length(body.Position() - glm::vec3(10.04f, 2.0f, 3.0f)), 0.0f, 1e-4f);
    // Moving the object changes where the body is, not how fast it goes.
    EXPECT_EQ(body.Velocity(), glm::vec3(1.0f, 0.0f, 0.0f));
}

// ---------------------------------------------------------------------------------------------------
// Determinism: two runs from the same start, one engine at a time.

struct Pose {
    // The poses are compared with memcmp, which also reads any padding. Keep this struct to
    // tightly packed floats, or bytes without a defined value would enter the comparison.
    glm::vec3 position;
    glm::quat rotation;
};

// Builds the whole world anew, steps it and copies the poses out before the context, and the
// bodies with it, is destroyed on return. No engine from the first run is left when the second
// begins.
std::vector<Pose> RunPile() {
    EngineContext context(testing_support::Only({.physics = true}));
    Engine& engine = context.GetEngine();
    PhysicsSystem& physics = *context.Physics();
    Scene& scene = engine.ActiveScene();
    SceneObject& floor = scene.CreateObject("Floor");
    floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    floor.AddComponent<BoxCollider>().size = {20.0f, 1.0f, 20.0f};
    // Seeded on each run so that both draw the same numbers. The order of the draws matters too:
    // the braced lists below evaluate from left to right, which keeps x before z.
    Random::InitState(7);
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 24; ++i) {
        SceneObject& object = scene.CreateObject("Body " + std::to_string(i));
        // Bodies are stacked 0.8 apart, from y = 1.0 up to 19.4 for the last one, with random
        // offsets and tilts, so that they tumble into many contacts between different shapes.
        object.GetTransform().SetPosition(
            {Random::Range(-1.5f, 1.5f), 1.0f + 0.8f * i, Random::Range(-1.5f, 1.5f)});
        object.GetTransform().SetEulerAngles({Random::Range(0.0f, 90.0f), Random::Range(0.0f, 90.0f), 0.0f});
        if (i % 3 == 0) {
            object.AddComponent<SphereCollider>().radius = 0.4f;
        } else if (i % 3 == 1) {
            object.AddComponent<BoxCollider>().size = {0.6f, 0.4f, 0.8f};
        } else {
            object.AddComponent<CapsuleCollider>().height = 1.2f;
        }
        Rigidbody& body = object.AddComponent<Rigidbody>();
        body.mass = 1.0f + 0.1f * i;
        bodies.push_back(&body);
    }
    // Counts physics steps, not frames, so both runs stop after exactly the same amount of
    // simulation: 600 steps of 0.02 s, or 12 s.
    while (physics.StepCount() < 600)
        engine.Frame(1.0f / 60.0f);
    std::vector<Pose> poses;
    for (Rigidbody* body : bodies)
        poses.push_back({body->Position(), body->Rotation()});
    return poses;
}

TEST(PhysicsDeterminism, TheSameSceneSteppedTwiceGivesBitIdenticalPosesAfter600Steps) {
    const std::vector<Pose> first = RunPile();
    const std::vector<Pose> second = RunPile();
    ASSERT_EQ(first.size(), second.size());
    bool moved = false;
    for (size_t i = 0; i < first.size(); ++i) {
        // Bits rather than values are compared: even 0.0 against -0.0 would fail here, though ==
        // calls them equal.
        EXPECT_EQ(std::memcmp(&first[i], &second[i], sizeof(Pose)), 0) << "body " << i;
        // Body i starts at 1.0 + 0.8 * i, so this asks whether it sank by more than half a unit.
        // Without it, two runs in which nothing moved at all would also pass as identical.
        moved = moved || first[i].position.y < 0.5f + 0.8f * static_cast<float>(i);
    }
    EXPECT_TRUE(moved) << "the pile fell";
}

TEST_F(RigidbodyTest, ABodyAsleepOnAPlatformFallsWhenThePlatformMovesAway) {
    BoxCollider& platform = Box("Platform", {0.0f, -0.5f, 0.0f}, {4.0f, 1.0f, 4.0f});
    BoxCollider& crate = Box("Crate", {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
    Rigidbody& body = crate.Owner().AddComponent<Rigidbody>();
    Simulate(3.0f);
    // An assertion, because the rest of the test means nothing if the crate never fell asleep.
    ASSERT_TRUE(body.IsSleeping());

    // The platform has no rigid body and is moved through its transform alone. That must still
    // wake the crate that was resting on it.
    platform.GetTransform().SetPosition({0.0f, -1.5f, 0.0f});
    Simulate(2.0f);
    // The platform's top is now at -1.5 + 0.5 = -1.0, so the crate, half a unit from centre to
    // face, rests at -0.5.
    EXPECT_NEAR(crate.GetTransform().Position().y, -0.5f, 0.05f) << "it fell onto the platform again";
}

// A hinge driven hard past its limits stops at the one on the side it is turned to.
struct HingePush {
    // The sign chooses the direction of the turn and so the limit that must stop it.
    float angularSpeed;  // about the hinge axis, radians per second
    float stopsAt;       // degrees about the axis
};

void PrintTo(const HingePush& c, std::ostream* out) {
    *out << "speed " << c.angularSpeed;
}

class HingeLimitTest : public PhysicsFixture, public ::testing::WithParamInterface<HingePush> {};

TEST_P(HingeLimitTest, StopsAtTheLimitOnTheSideItTurnsTo) {
    const glm::vec3 axis = glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f));
    SceneObject& door = Make("Door", {0.0f, 2.0f, 0.0f});
    door.AddComponent<BoxCollider>().size = {0.2f, 1.0f, 0.6f};
    Rigidbody& body = door.AddComponent<Rigidbody>();
    body.useGravity = false;
    HingeJoint& hinge = door.AddComponent<HingeJoint>();
    hinge.axis = axis;
    hinge.useLimits = true;
    hinge.minAngle = 0.0f;
    hinge.maxAngle = 60.0f;
    Frames(1);
    for (int i = 0; i < 120; ++i) {
        // Set again every frame, because the limit takes the speed away. At 3 radians per second
        // for 2 s the door would turn about 344 degrees if nothing held it, far past the limit of
        // 60.
        body.SetAngularVelocity(axis * GetParam().angularSpeed);
        Frames(1);
    }
    // The angle between two rotations has no sign, so the expected rotation is built from the
    // limit about the same axis. The 4 degrees leave room for the limit to give a little under the
    // constant drive.
    EXPECT_LT(Mathf::Angle(body.Rotation(), Mathf::AngleAxis(GetParam().stopsAt, axis)), 4.0f);
}

// The lower limit is 0, the pose the door starts in, so in the second case it must hardly move at
// all.
INSTANTIATE_TEST_SUITE_P(BothWays, HingeLimitTest,
                         ::testing::Values(HingePush{3.0f, 60.0f}, HingePush{-3.0f, 0.0f}));

// ---------------------------------------------------------------------------------------------------
// A ragdoll of capsules held by joints, as scene data would build it.

class RagdollTest : public PhysicsFixture {
protected:
    // Plain pointers that own nothing; the components belong to their scene objects.
    struct Part {
        Rigidbody* body;
        Joint* joint;
    };

    // The position is in world space even though the bone has a parent. A direction of 0 lays the
    // capsule along x, as for the pelvis and arms; 1 stands it along y, as for the spine and legs.
    Rigidbody& Bone(const std::string& name, glm::vec3 position, float height, int direction, float mass,
                    Transform* parent) {
        SceneObject& object = Make(name, position, parent);
        CapsuleCollider& capsule = object.AddComponent<CapsuleCollider>();
        capsule.radius = 0.12f;
        capsule.height = height;
        capsule.direction = direction;
        Rigidbody& body = object.AddComponent<Rigidbody>();
        body.mass = mass;
        body.angularDrag = 0.5f;
        return body;
    }
    // The joint sits on the outer bone and points to the one it hangs from. The anchor is
    // converted from world space into that bone's own space, but the axis is passed on unchanged.
    // That works because the bones are built without any rotation, so their axes match the
    // world's.
    template <class J>
    J& Connect(Rigidbody& body, Rigidbody& to, glm::vec3 worldAnchor, glm::vec3 axis) {
        J& joint = body.Owner().AddComponent<J>();
        joint.connectedBody = &to;
        joint.anchor = body.GetTransform().InverseTransformPoint(worldAnchor);
        joint.axis = axis;
        parts.push_back({&body, &joint});
        return joint;
    }

    std::vector<Part> parts;
    std::vector<Rigidbody*> bodies;

    // Call this before RememberRest. Bones are made from the pelvis outwards, since each needs its
    // parent's transform, and the joints follow once all the bones exist.
    void Build(glm::vec3 at) {
        SceneObject& root = Make("Ragdoll", at);
        Transform* r = &root.GetTransform();
        Rigidbody& pelvis = Bone("Pelvis", at, 0.5f, 0, 3.0f, r);
        Rigidbody& chest = Bone("Chest", at + glm::vec3(0, 0.45f, 0), 0.5f, 1, 3.0f, &pelvis.GetTransform());
        Rigidbody& head = Bone("Head", at + glm::vec3(0, 0.9f, 0), 0.35f, 1, 1.0f, &chest.GetTransform());
        Rigidbody& armL =
            Bone("ArmL", at + glm::vec3(-0.5f, 0.55f, 0), 0.55f, 0, 0.8f, &chest.GetTransform());
        Rigidbody& armR = Bone("ArmR", at + glm::vec3(0.5f, 0.55f, 0), 0.55f, 0, 0.8f, &chest.GetTransform());
        Rigidbody& thighL =
            Bone("ThighL", at + glm::vec3(-0.15f, -0.45f, 0), 0.5f, 1, 1.5f, &pelvis.GetTransform());
        Rigidbody& thighR =
            Bone("ThighR", at + glm::vec3(0.15f, -0.45f, 0), 0.5f, 1, 1.5f, &pelvis.GetTransform());
        Rigidbody& shinL =
            Bone("ShinL", at + glm::vec3(-0.15f, -0.95f, 0), 0.5f, 1, 1.0f, &thighL.GetTransform());
        Rigidbody& shinR =
            Bone("ShinR", at + glm::vec3(0.15f, -0.95f, 0), 0.5f, 1, 1.0f, &thighR.GetTransform());
        // The pelvis has to stay first: the test shoots and follows bodies[0].
        bodies = {&pelvis, &chest, &head, &armL, &armR, &thighL, &thighR, &shinL, &shinR};
        // The anchor lies between the two bones. The chest is 0.45 above the pelvis and the anchor
        // 0.2, so in the chest's own space it becomes (0, -0.25, 0).
        Connect<CharacterJoint>(chest, pelvis, at + glm::vec3(0, 0.2f, 0), {0, 1, 0});
        Connect<CharacterJoint>(head, chest, at + glm::vec3(0, 0.7f, 0), {0, 1, 0});
        // The character joints' axes point along the limb, away from the bone it hangs from:
        // outwards for the arms, down for the thighs, up for the chest and head.
        Connect<CharacterJoint>(armL, chest, at + glm::vec3(-0.2f, 0.55f, 0), {-1, 0, 0});
        Connect<CharacterJoint>(armR, chest, at + glm::vec3(0.2f, 0.55f, 0), {1, 0, 0});
        Connect<CharacterJoint>(thighL, pelvis, at + glm::vec3(-0.15f, -0.2f, 0), {0, -1, 0});
        Connect<CharacterJoint>(thighR, pelvis, at + glm::vec3(0.15f, -0.2f, 0), {0, -1, 0});
        HingeJoint& kneeL = Connect<HingeJoint>(shinL, thighL, at + glm::vec3(-0.15f, -0.7f, 0), {1, 0, 0});
        HingeJoint& kneeR = Connect<HingeJoint>(shinR, thighR, at + glm::vec3(0.15f, -0.7f, 0), {1, 0, 0});
        // The range begins at 0, the straight leg, so a knee bends one way only.
        for (HingeJoint* knee : {&kneeL, &kneeR}) {
            knee->useLimits = true;
            knee->minAngle = 0.0f;
            knee->maxAngle = 120.0f;
        }
    }

    // How far apart the two ends of each joint have drifted.
    float WorstJointGap() const {
        // Needs RememberRest first: at() throws for a joint with no stored rest point. Without
        // parts the result is 0.
        float worst = 0.0f;
        for (const Part& part : parts) {
            const glm::vec3 own = part.body->GetTransform().TransformPoint(part.joint->anchor);
            Rigidbody& other = *part.joint->connectedBody;
            // The anchor's rest position in the connected body, taken when the joint was made: in the
            // scene's rest pose both ends coincide, so the connected end is where own was relative to it.
            const glm::vec3 otherEnd = other.GetTransform().TransformPoint(restInOther.at(part.joint));
            worst = glm::max(worst, glm::length(own - otherEnd));
        }
        return worst;
    }
    // Call it after Build and before the first frame, while the joints are still exactly closed;
    // any gap present at that moment would be taken as the rest pose and never be measured.
    void RememberRest() {
        for (const Part& part : parts) {
            const glm::vec3 own = part.body->GetTransform().TransformPoint(part.joint->anchor);
            // The same point seen from the other bone. The left knee is 0.7 below the root and the
            // thigh's centre 0.45, so the thigh stores (0, -0.25, 0).
            restInOther[part.joint] = part.joint->connectedBody->GetTransform().InverseTransformPoint(own);
        }
    }
    std::map<const Joint*, glm::vec3> restInOther;
};

TEST_F(RagdollTest, ARagdollShotByAnImpulseFallsAndComesToRest) {
    Floor();
    Build({0.0f, 2.5f, 0.0f});
    RememberRest();
    Frames(1);
    // The impulse is (0, 12, 18) on the pelvis, whose mass is 3, so alone it would gain (0, 4, 6).
    // The joints share it among 13.6 of total mass, which leaves the whole ragdoll about 1.3 units
    // per second forward, or some 0.66 in the half second checked next.
    bodies[0]->AddForce(glm::vec3(0.0f, 2.0f, 3.0f) * 6.0f, ForceMode::Impulse);
    Simulate(0.5f);
    EXPECT_GT(bodies[0]->Position().z, 0.5f) << "the shot carries it forward";

    Simulate(8.0f);
    for (Rigidbody* body : bodies) {
        EXPECT_LT(glm::length(body->Velocity()), 0.1f) << body->Owner().Name();
        EXPECT_LT(glm::length(body->AngularVelocity()), 0.3f) << body->Owner().Name();
        EXPECT_GT(body->Position().y, 0.0f) << body->Owner().Name() << " stays above the floor";
        // A bone flat on the floor has its centre at its radius, 0.12. The bound of 0.6 leaves
        // room for limbs that come to rest on top of others.
        EXPECT_LT(body->Position().y, 0.6f) << body->Owner().Name() << " lies on the floor";
    }
    EXPECT_LT(WorstJointGap(), 0.05f) << "the joints hold the limbs together";
}

}  // namespace
}  // namespace engine
