/*
 * Checks when a transform changed by code reaches a sleeping body. A crate parented to a holder
 * falls asleep on the floor, a case's function touches one of the two transforms, and two frames
 * run. The body must then be awake exactly if the crate's world placement differs from before, and
 * a ray cast must find it at the expected x.
 */
#include "engine/physics/PhysicsSystem.h"

#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "tests/physics/PhysicsFixture.h"

namespace engine {
namespace {

using testing_support::PhysicsFixture;

// What code does to the transform of a crate asleep on the floor, or to its parent's, between frames.
struct TouchCase {
    // Also the suffix of the generated test name, so it must be unique and made of letters and
    // digits.
    const char* name;
    // A plain function pointer: the lambdas in the table convert to it because they capture
    // nothing.
    void (*touch)(Transform& crate, Transform& holder);
    bool wakes;
    float x;  // where the crate is after the next physics step
};

// Found by googletest through the argument's namespace; without it a failure would print the raw
// bytes of the case.
void PrintTo(const TouchCase& c, std::ostream* out) {
    *out << c.name;
}

class SleepingCrateTouchedByCode : public PhysicsFixture, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(SleepingCrateTouchedByCode, IsSyncedOnlyWhenItsPlacementChanged) {
    const TouchCase& c = GetParam();
    Floor();
    Transform& holder = Make("Holder").GetTransform();
    SceneObject& crate = Make("Crate", {0.0f, 0.5f, 0.0f}, &holder);
    crate.AddComponent<BoxCollider>();
    Rigidbody& body = crate.AddComponent<Rigidbody>();
    Simulate(3.0f);
    // If the crate were still awake here, the cases that expect no waking could not tell anything.
    ASSERT_TRUE(body.IsSleeping());
    const glm::vec3 rest = body.Position();

    c.touch(crate.GetTransform(), holder);
    // One frame of 1/60 s can pass without a physics step, so two are run and the step count
    // confirms that at least one happened.
    const uint64_t steps = physics.StepCount();
    Frames(2);
    ASSERT_GT(physics.StepCount(), steps);
    EXPECT_EQ(!body.IsSleeping(), c.wakes);
    EXPECT_NEAR(body.Position().x, c.x, 2e-3f);
    // The ray drops at the expected x. Had the collision world kept the crate at its old place,
    // the ray of the "Moved" case at x = 3 would meet the floor, which has no rigidbody.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({c.x, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit));
    EXPECT_EQ(hit.rigidbody, &body) << "the world has the crate where its scene object is";
    if (!c.wakes) {
        // Exact comparison: a body left asleep must not be rewritten even by a rounding error.
        EXPECT_EQ(body.Position(), rest);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SleepingCrateTouchedByCode,
    ::testing::Values(TouchCase{"Untouched", [](Transform&, Transform&) {}, false, 0.0f},
                      TouchCase{"SetWhereItIs",
                                [](Transform& crate, Transform&) { crate.SetPosition(crate.Position()); },
                                false, 0.0f},
                      TouchCase{"MovedAndPutBack",
                                [](Transform& crate, Transform&) {
                                    // Two writes that cancel out: what counts is the placement
                                    // when the step comes, not that the setter was called.
                                    const glm::vec3 at = crate.Position();
                                    crate.SetPosition(at + glm::vec3(0.0f, 2.0f, 0.0f));
                                    crate.SetPosition(at);
                                },
                                false, 0.0f},
                      TouchCase{"Moved",
                                [](Transform& crate, Transform&) {
                                    crate.SetPosition(crate.Position() + glm::vec3(3.0f, 0.0f, 0.0f));
                                },
                                true, 3.0f},
                      TouchCase{"ParentMoved",
                                [](Transform&, Transform& holder) {
                                    // The crate's own local position is untouched; it is carried
                                    // from x = 0 to -2 by its parent.
                                    holder.SetPosition({-2.0f, 0.0f, 0.0f});
                                },
                                true, -2.0f},
                      TouchCase{"Turned",
                                [](Transform& crate, Transform&) {
                                    // The position stays the same, so this case wakes the body by
                                    // rotation alone.
                                    crate.SetEulerAngles({0.0f, 30.0f, 0.0f});
                                },
                                true, 0.0f}),
    [](const ::testing::TestParamInfo<TouchCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace engine
