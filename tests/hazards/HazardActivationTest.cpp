// The proximity rule that every track hazard wakes by, over all the hazards that wait for the runner.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/runner/hazards/Backward.h"
#include "game/runner/hazards/MoveForward.h"
#include "game/runner/hazards/MoveForward2.h"
#include "game/runner/hazards/MoveLeft.h"
#include "game/runner/hazards/MoveLeft2.h"
#include "game/runner/hazards/MoveLeftAndBack.h"
#include "game/runner/hazards/MoveRight.h"
#include "game/runner/hazards/MoveRight2.h"
#include "game/runner/hazards/MoveRightAndBack.h"
#include "game/runner/hazards/MoveTo.h"
#include "game/runner/hazards/MoveUpDown.h"
#include "game/runner/hazards/Pendulum.h"
#include "game/runner/hazards/Rotate.h"
#include "game/runner/hazards/Rotate2.h"
#include "game/runner/hazards/Rotate3.h"
#include "game/runner/hazards/RotateAndStop.h"
#include "game/runner/hazards/RotateOnInterval.h"
#include "tests/hazards/HazardFixture.h"

namespace {

using namespace game;

using engine::SceneObject;
using hazard_testing::HazardFixture;

/// Adds one hazard with the given activation distance; MoveTo gets one object to send, returned as
/// the object whose motion shows the activation.
using AddHazard = std::function<SceneObject&(HazardFixture&, SceneObject&, float)>;

// For hazards that move themselves, the object carrying the component is also the one to watch. T
// needs a public `activateDistance`; its other fields keep their defaults, so the tests see the
// default motion.
template <class T>
AddHazard Self() {
    return [](HazardFixture&, SceneObject& object, float distance) -> SceneObject& {
        object.AddComponent<T>().activateDistance = distance;
        return object;
    };
}

// The two lists go entry for entry, so one crate needs exactly one marker. The fields are filled
// after the component is added and must be set before the next simulated step. The crate is
// returned because it is the object that travels.
SceneObject& AddMoveTo(SceneObject& object, SceneObject& crate, SceneObject& marker, float distance) {
    MoveTo& move = object.AddComponent<MoveTo>();
    move.activateDistance = distance;
    move.moveObjects = {&crate};
    move.targets = {&marker};
    return crate;
}

struct Member {
    const char* name;
    AddHazard add;
    bool alongTrackOnly;       // measures the z separation alone
    bool startsWithoutRunner;  // an activation distance of 0 or less starts it
};

// The hazards that move their own object, and MoveTo (which moves the objects it lists).
std::vector<Member> Members() {
    // MoveLeft alone measures along the track, and Rotate, Rotate2 and Rotate3 alone stay asleep
    // without a distance. A new hazard added here joins the distance tests by itself.
    return {
        {"Backward", Self<Backward>(), false, true},
        {"MoveForward", Self<MoveForward>(), false, true},
        {"MoveLeft", Self<MoveLeft>(), true, true},
        {"MoveRight", Self<MoveRight>(), false, true},
        {"MoveForward2", Self<MoveForward2>(), false, true},
        {"MoveLeft2", Self<MoveLeft2>(), false, true},
        {"MoveRight2", Self<MoveRight2>(), false, true},
        {"MoveLeftAndBack", Self<MoveLeftAndBack>(), false, true},
        {"MoveRightAndBack", Self<MoveRightAndBack>(), false, true},
        {"MoveUpDown", Self<MoveUpDown>(), false, true},
        {"Rotate", Self<Rotate>(), false, false},
        {"Rotate2", Self<Rotate2>(), false, false},
        {"Rotate3", Self<Rotate3>(), false, false},
        {"RotateAndStop", Self<RotateAndStop>(), false, true},
        {"RotateOnInterval", Self<RotateOnInterval>(), false, true},
        {"Pendulum", Self<Pendulum>(), false, true},
        {"MoveTo",
         [](HazardFixture& f, SceneObject& object, float distance) -> SceneObject& {
             SceneObject& crate = f.MakeObject("Crate");
             SceneObject& marker = f.MakeObject("Marker");
             // The target stands two units to the side, so that a crate sent there moves well past
             // the threshold of MovesWithin.
             marker.GetTransform().SetPosition({2.0f, 0.0f, 0.0f});
             return AddMoveTo(object, crate, marker, distance);
         },
         false, true},
    };
}

struct Placement {
    const char* what;
    float activateDistance;
    glm::vec3 runner;  // the hazard stands at the origin
    // Whether the hazard wakes: a straight-line member, one that measures along the track.
    bool straightWakes;
    bool alongTrackWakes;
};

// The slanted runner is sqrt(16 + 1 + 46.24) = 7.95 away, just inside 8 both ways. The one to the
// side is 21.5 away in a straight line but 7.99 in z, so it alone separates the two ways of
// measuring. At exactly 8 nothing wakes, as the comparison is strict.
const Placement Placements[] = {
    {"exactly at the distance", 8.0f, {0.0f, 0.0f, -8.0f}, false, false},
    {"just inside", 8.0f, {0.0f, 0.0f, -7.99f}, true, true},
    {"inside on a slant", 8.0f, {4.0f, 1.0f, -6.8f}, true, true},
    {"level in z, far to the side", 8.0f, {20.0f, 0.0f, -7.99f}, false, true},
    {"far down the track", 8.0f, {0.0f, 0.0f, -30.0f}, false, false},
};

struct Case {
    Member member;
    Placement placement;
    // Lets gtest describe a failing case in words; as a friend it is found through the argument's
    // type.
    friend void PrintTo(const Case& c, std::ostream* out) {
        *out << c.member.name << ", " << c.placement.what;
    }
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    // Placements vary fastest, which the test names depend on: index % 5 gives the placement. The
    // 17 members and 5 placements make 85 cases.
    for (const Member& member : Members())
        for (const Placement& placement : Placements)
            cases.push_back({member, placement});
    return cases;
}

// HazardFixture is already a gtest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HazardActivation : public HazardFixture, public ::testing::WithParamInterface<Case> {
protected:
    engine::LogCapture log;  // the waiting MoveRight writes a line per frame

    /// Whether the watched object moved or turned within `seconds`.
    bool MovesWithin(SceneObject& watched, float seconds) {
        // Only the two end states are compared, not the path. A hazard that went out and was back
        // in the same pose after `seconds` would count as still, so the time must not match a full
        // cycle.
        const glm::vec3 position = watched.GetTransform().Position();
        const glm::quat rotation = watched.GetTransform().Rotation();
        Simulate(seconds);
        return glm::length(watched.GetTransform().Position() - position) > 1e-3f ||
               engine::Mathf::Angle(watched.GetTransform().Rotation(), rotation) > 1e-2f;
    }
};

TEST_P(HazardActivation, WakesOnlyWhenTheRunnerIsStrictlyCloserThanTheActivationDistance) {
    const Case& c = GetParam();
    // The runner is in place before the hazard exists, so the hazard's first step already sees the
    // intended distance.
    PlacePlayer(c.placement.runner);
    SceneObject& watched = c.member.add(*this, *hazard, c.placement.activateDistance);
    const bool wakes = c.member.alongTrackOnly ? c.placement.alongTrackWakes : c.placement.straightWakes;
    EXPECT_EQ(MovesWithin(watched, 1.0f), wakes);
}

INSTANTIATE_TEST_SUITE_P(Hazards, HazardActivation, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& p) {
                             // The placement's description contains spaces and commas, which a
                             // gtest name may not, so its index is used instead, as in
                             // "Backward_0" to "Backward_4".
                             std::string name = std::string(p.param.member.name) + "_" +
                                                std::to_string(p.index % std::size(Placements));
                             return name;
                         });

// A suite of its own, so that it can run over one case per member; tests added to HazardActivation
// itself would repeat for every placement.
class HazardWithoutDistance : public HazardActivation {};

TEST_P(HazardWithoutDistance, StartsAtOnceUnlessItIsASpinnerWhichNeverStarts) {
    const Member& member = GetParam().member;
    // Both distances run in one scene, each with a new object. The hazard from the first round is
    // still there during the second, but only the new one is watched.
    for (float distance : {0.0f, -1.0f}) {
        SceneObject& object = scene().CreateObject("Hazard" + std::to_string(distance));
        // The runner stands on the hazard: a spinner with no distance still never wakes.
        PlacePlayer({0.0f, 0.0f, 0.0f});
        SceneObject& watched = member.add(*this, object, distance);
        EXPECT_EQ(MovesWithin(watched, 1.0f), member.startsWithoutRunner) << "distance " << distance;
    }
}

std::vector<Case> MemberCases() {
    std::vector<Case> cases;
    // The placement merely fills the struct; tests over this list read the member alone.
    for (const Member& member : Members())
        cases.push_back({member, Placements[0]});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Hazards, HazardWithoutDistance, ::testing::ValuesIn(MemberCases()),
                         [](const ::testing::TestParamInfo<Case>& p) {
                             return std::string(p.param.member.name);
                         });

class HazardNoRearm : public HazardActivation {};

TEST_P(HazardNoRearm, AOneShotMoverWhoseRunnerComesBackDoesNotMoveAgain) {
    const Member& member = GetParam().member;
    PlacePlayer({0.0f, 0.0f, -5.0f});
    SceneObject& watched = member.add(*this, *hazard, 8.0f);
    // The assertion ends the test if nothing moved, since staying still later would then prove
    // nothing. The 1.5 seconds, with the 0.2 below, must also be enough for the motion to finish.
    ASSERT_TRUE(MovesWithin(watched, 1.5f));
    // At 100 units the runner is far outside the distance of 8, and the short simulation gives a
    // hazard that could rearm the steps in which to notice.
    PlacePlayer({0.0f, 0.0f, -100.0f});
    Simulate(0.2f);
    // The return is measured from where the watched object ended. For MoveTo, with the crate on
    // its marker at (2, 0, 0), the runner is sqrt(4 + 9) = 3.6 from the hazard at the origin,
    // still well within 8.
    PlacePlayer(watched.GetTransform().Position() + glm::vec3(0.0f, 0.0f, -3.0f));
    EXPECT_FALSE(MovesWithin(watched, 1.5f));
}

std::vector<Case> OneShotCases() {
    std::vector<Case> cases;
    for (const Member& member : Members()) {
        // Copied into a std::string so that == compares text, not pointers. Selection goes by
        // name: renaming a member without changing this list drops it from the test silently. The
        // two AndBack movers, the three Rotate spinners, RotateOnInterval and Pendulum are left
        // out.
        const std::string name = member.name;
        if (name == "Backward" || name == "MoveForward" || name == "MoveLeft" || name == "MoveRight" ||
            name == "MoveForward2" || name == "MoveLeft2" || name == "MoveRight2" || name == "MoveUpDown" ||
            name == "RotateAndStop" || name == "MoveTo")
            cases.push_back({member, Placements[0]});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Hazards, HazardNoRearm, ::testing::ValuesIn(OneShotCases()),
                         [](const ::testing::TestParamInfo<Case>& p) {
                             return std::string(p.param.member.name);
                         });

TEST_F(HazardFixture, WithoutARunnerAWaitingHazardStaysStillAndSaysSoOnce) {
    engine::LogCapture log;
    // The runner is looked up by the name "Player", so renaming the object hides it although it is
    // still in the scene.
    player->SetName("Someone");
    // The default activation distance is kept. It has to be positive here, because with 0 or less
    // this hazard would start without a runner.
    MoveForward& wall = hazard->AddComponent<MoveForward>();
    Simulate(0.5f);
    EXPECT_FALSE(wall.IsMovingStarted());
    EXPECT_EQ(Self().Position(), glm::vec3(0.0f));
    int lines = 0;
    for (const std::string& line : log.Lines())
        lines += line.find("no object named Player") != std::string::npos ? 1 : 0;
    // Half a second covers many steps, so a count of one shows that the message is not repeated on
    // each of them, and zero would mean that the missing runner went unreported.
    EXPECT_EQ(lines, 1);
}

}  // namespace
