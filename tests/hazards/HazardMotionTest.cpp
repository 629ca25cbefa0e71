// Where the hazards go and when, at a fixed frame time of 0.02 s: straight movers, timed shuttles,
// rotating hazards and the waypoint movers.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/runner/hazards/Backward.h"
#include "game/runner/hazards/ContinuousMove.h"
#include "game/runner/hazards/ContinuousMove2.h"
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
#include "tests/support/GlmExpect.h"

namespace {

using namespace game;

using engine::SceneObject;
using hazard_testing::HazardFixture;
using testing_support::ExpectNear;

using HazardMotion = HazardFixture;

// ---- value-animation movers ------------------------------------------------------------------------

struct SlideCase {
    // Also chooses the component type in Add and becomes the suffix of the generated test name, so
    // it must match one of the strings compared there and hold only characters GoogleTest accepts
    // in a name.
    const char* name;
    glm::vec3 offset;  // the move with moveDistance 3
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const SlideCase& c, std::ostream* out) {
    *out << c.name;
}

class SlideMover : public HazardFixture, public ::testing::WithParamInterface<SlideCase> {
protected:
    engine::LogCapture log;

    // Gives `object` the mover named by the test parameter. A name that matches none of the
    // strings adds no component, and the test then fails at "at its end" because the wall has not
    // left its start.
    void Add(SceneObject& object, float distance) {
        const std::string name = GetParam().name;
        // Generic, because the four movers are set up through equally named fields and not through
        // a common base: the body is compiled once for each component type.
        auto set = [distance](auto& c) {
            c.activateDistance = distance;
            // The test expects the whole move to take 0.5 s, so this value acts as a duration and
            // not as units a second.
            c.moveSpeed = 0.5f;
            c.moveDistance = 3.0f;
        };
        if (name == "Backward")
            set(object.AddComponent<Backward>());
        if (name == "MoveForward")
            set(object.AddComponent<MoveForward>());
        if (name == "MoveLeft")
            set(object.AddComponent<MoveLeft>());
        if (name == "MoveRight")
            set(object.AddComponent<MoveRight>());
    }
};

TEST_P(SlideMover, MakesTheSameMoveOverHalfASecondWhetherWokenByTheRunnerOrAtOnce) {
    const glm::vec3 start{1.0f, 0.5f, 10.0f};
    // 8 makes the mover wait until the runner is that near; 0 makes it start without waiting.
    for (float distance : {8.0f, 0.0f}) {
        SCOPED_TRACE(distance > 0.0f ? "woken by the runner" : "started at once");
        // The first pass leaves the runner 5 units from the start position, so it is sent away
        // again. The second pass then shows that a mover with distance 0 starts with no runner
        // near.
        PlacePlayer({0.0f, 0.0f, -100.0f});
        SceneObject& wall = Make("Wall");
        wall.GetTransform().SetPosition(start);
        Add(wall, distance);
        // Counted from the current clock and not from zero, since the second pass begins after the
        // frames of the first.
        double woken = Clock() + Step;  // the first frame step
        if (distance > 0.0f) {
            RunUntil(Clock() + 0.3);
            // A tolerance of zero: a waiting mover must not drift at all.
            ExpectNear(wall.GetTransform().Position(), start, 0.0f, "waits for the runner");
            // 5 units short of the wall along z, inside the activation distance of 8. The next
            // frame is the first that can notice it, which is why `woken` is taken again here.
            PlacePlayer(start + glm::vec3(0.0f, 0.0f, -5.0f));
            woken = Clock() + Step;
        }
        // One frame before the end, at 0.48 s. Together with the check at 0.5 s this pins the
        // arrival to a single frame, so a move that is too fast fails as well as one that is too
        // slow.
        RunUntil(woken + 0.5 - Step);
        EXPECT_GT(glm::length(wall.GetTransform().Position() - (start + GetParam().offset)), 1e-4f)
            << "still on its way";
        RunUntil(woken + 0.5);
        ExpectNear(wall.GetTransform().Position(), start + GetParam().offset, 1e-5f, "at its end");
        // A second beyond the end, long enough to reveal a mover that starts another leg or turns
        // back.
        RunUntil(woken + 1.5);
        ExpectNear(wall.GetTransform().Position(), start + GetParam().offset, 1e-5f, "rests at its end");
    }
}

// MoveForward goes towards negative z, which is the side the runner stands on in this test, and
// Backward goes away from it.
INSTANTIATE_TEST_SUITE_P(
    Movers, SlideMover,
    ::testing::Values(SlideCase{"Backward", {0, 0, 3}}, SlideCase{"MoveForward", {0, 0, -3}},
                      SlideCase{"MoveLeft", {-3, 0, 0}}, SlideCase{"MoveRight", {3, 0, 0}}),
    [](const ::testing::TestParamInfo<SlideCase>& p) { return std::string(p.param.name); });

// The hazard sits at the origin, so the runner's z alone sets the distance: 9.5 is outside the
// default activation distance of 8 and 7.5 is inside it.
TEST_F(HazardMotion, MoveRightLogsTheDistanceWhileItWaitsAndNothingWithoutADistance) {
    engine::LogCapture log;
    PlacePlayer({0.0f, 0.0f, -9.5f});
    hazard->AddComponent<MoveRight>();
    SceneObject& atOnce = Make("AtOnce");
    atOnce.AddComponent<MoveRight>().activateDistance = 0.0f;
    Frames(3);
    PlacePlayer({0.0f, 0.0f, -7.5f});
    // Three frames again, though just the first may log: once awake, the mover has to stop
    // reporting its distance.
    Frames(3);
    // Keeps the lines that begin with "MoveRight", so that messages from elsewhere do not upset
    // the count.
    std::vector<std::string> lines;
    for (const std::string& line : log.Lines())
        if (line.rfind("MoveRight", 0) == 0)
            lines.push_back(line);
    // Three frames waiting at 9.5, then the frame that wakes it at 7.5; none from the one without a distance.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "MoveRight distance = 9.5 activateDistance = 8");
    EXPECT_EQ(lines[3], "MoveRight distance = 7.5 activateDistance = 8");
}

TEST_F(HazardMotion, MoveLeftSaysMovingOnceWhenItWakes) {
    engine::LogCapture log;
    PlacePlayer({0.0f, 0.0f, -5.0f});
    hazard->AddComponent<MoveLeft>();
    // About 50 frames. A message written on each moving frame would push the count well above one.
    Simulate(1.0f);
    int moving = 0;
    for (const std::string& line : log.Lines())
        moving += line == "Moving.." ? 1 : 0;
    EXPECT_EQ(moving, 1);
}

// ---- per-frame movers ------------------------------------------------------------------------------

struct GlideCase {
    // Selects the component in the test body and names the generated test, as in SlideCase.
    const char* name;
    glm::vec3 direction;
    // The test does not write this value into the component, so a change to a component's default
    // has to be repeated here.
    float moveDistance;  // the components' own default
};

void PrintTo(const GlideCase& c, std::ostream* out) {
    *out << c.name;
}

class GlideMover : public HazardFixture, public ::testing::WithParamInterface<GlideCase> {};

// Unlike the slide movers, which take a set time, these advance by speed times frame time, so how
// long they travel follows from the distance.
TEST_P(GlideMover, WakesInOneFrameStepMovesFromTheNextAtItsSpeedAndStopsOnItsTarget) {
    engine::LogCapture log;
    const GlideCase& c = GetParam();
    const glm::vec3 start{0.5f, 1.0f, 4.0f};
    Self().SetPosition(start);
    const std::string name = c.name;
    // Speed and distance stay at their defaults; the expected positions below depend on both.
    auto set = [](auto& mover) { mover.activateDistance = 0.0f; };
    if (name == "MoveForward2")
        set(hazard->AddComponent<MoveForward2>());
    if (name == "MoveLeft2")
        set(hazard->AddComponent<MoveLeft2>());
    if (name == "MoveRight2")
        set(hazard->AddComponent<MoveRight2>());

    Frames(1);
    ExpectNear(Self().Position(), start, 0.0f, "the waking frame step does not move it");
    // Ten moving frames at 3 units a second and 0.02 s cover 0.6 units, so MoveRight2 goes from x
    // = 0.5 to 1.1.
    Frames(10);
    ExpectNear(Self().Position(), start + c.direction * (3.0f * 10.0f * Step), 1e-5f, "3 units a second");
    // moveDistance / 3 units a second, plus the waking frame: then it rests on its target.
    Simulate(c.moveDistance / 3.0f);
    // The last step has to be cut short to land here. For 2 units, 33 steps of 0.06 reach 1.98,
    // and a full 34th would end at 2.04, far outside the tolerance. The ten frames run earlier are
    // slack, so this checks the place of arrival and not its exact frame.
    ExpectNear(Self().Position(), start + c.direction * c.moveDistance, 1e-6f, "on its target");
    Simulate(1.0f);
    ExpectNear(Self().Position(), start + c.direction * c.moveDistance, 1e-6f, "stays on its target");
    if (name == "MoveForward2") {
        int lines = 0;
        for (const std::string& line : log.Lines())
            lines += line == "Move forward..." ? 1 : 0;
        // One line per moving frame step: 3 units at 0.06 a step is 50 steps (51 when rounding leaves
        // the 50th a hair short of the target).
        EXPECT_GE(lines, 50);
        EXPECT_LE(lines, 51);
    }
}

INSTANTIATE_TEST_SUITE_P(Movers, GlideMover,
                         ::testing::Values(GlideCase{"MoveForward2", {0, 0, -1}, 3.0f},
                                           GlideCase{"MoveLeft2", {-1, 0, 0}, 2.0f},
                                           GlideCase{"MoveRight2", {1, 0, 0}, 2.0f}),
                         [](const ::testing::TestParamInfo<GlideCase>& p) {
                             return std::string(p.param.name);
                         });

// ---- timed back-and-forth movers -------------------------------------------------------------------

struct Sample {
    // Must not decrease within a list, because ExpectSamples runs the clock forward from one
    // sample to the next.
    double at;  // seconds after the start step
    float value;
};

class ShuttleTest : public HazardFixture {
protected:
    /// Checks one coordinate of the hazard at each sample's time.
    void ExpectSamples(const std::vector<Sample>& samples, int axis, double startClock) {
        for (const Sample& sample : samples) {
            RunUntil(startClock + sample.at);
            // `axis` indexes the glm vector, 0 for x and 1 for y; the other two coordinates are
            // not checked.
            EXPECT_NEAR(Self().Position()[axis], sample.value, 1e-5f) << "at " << sample.at << " s";
        }
    }
};

TEST_F(ShuttleTest, MoveLeftAndBackGoesLeftFirstAndStartsALegEvery0_6Seconds) {
    // Distance and leg time are left at their defaults, so the -3 and the 0.5 s below rest on
    // them.
    MoveLeftAndBack& shuttle = hazard->AddComponent<MoveLeftAndBack>();
    shuttle.activateDistance = 0.0f;
    // Started in the start step of the first frame: legs end at 0.5, 1.1, 1.7, 2.3 and wait until 0.6 later.
    ExpectSamples({{0.5, -3.0f}, {0.6, -3.0f}, {1.1, 0.0f}, {1.2, 0.0f}, {1.7, -3.0f}, {2.3, 0.0f}}, 0, Step);
}

TEST_F(ShuttleTest, MoveRightAndBackGoesRightFirst) {
    MoveRightAndBack& shuttle = hazard->AddComponent<MoveRightAndBack>();
    shuttle.activateDistance = 0.0f;
    // Samples the ends of four legs: leg k, counted from 0, ends at 0.6 * k + 0.5 s, for example
    // 1.7 s for k = 2.
    ExpectSamples({{0.5, 3.0f}, {1.1, 0.0f}, {1.7, 3.0f}, {2.3, 0.0f}}, 0, Step);
}

TEST_F(ShuttleTest, AShuttleWokenByTheRunnerStartsItsFirstLegInThatFrameStep) {
    MoveRightAndBack& shuttle = hazard->AddComponent<MoveRightAndBack>();
    shuttle.moveDistance = 2.0f;
    // Five frames with the runner 100 units away, so that the shuttle is already waiting when the
    // runner arrives.
    Frames(5);
    PlacePlayer({0.0f, 0.0f, -6.0f});
    // The start clock is worked out before any further frame runs, so it names the very next
    // frame. A leg that began one frame later would be short of 2 at the first sample.
    ExpectSamples({{0.5, 2.0f}, {1.1, 0.0f}, {1.7, 2.0f}}, 0, Clock() + Step);
}

TEST_F(ShuttleTest, MoveUpDownWokenByTheRunnerMakesOneLegAndStays) {
    Self().SetPosition({0.0f, 2.0f, 0.0f});
    MoveUpDown& lift = hazard->AddComponent<MoveUpDown>();
    // Down from y = 2 by the default distance of 1 gives the 1.0 expected in the samples.
    lift.moveDirection = MoveUpDown::direction::down;
    PlacePlayer({0.0f, 0.0f, -5.0f});
    // The runner is near from the outset, yet waking takes a frame step, which comes after the
    // start step; hence 0.04 s and not the 0.02 s of a hazard started at once. The samples at 1.2
    // and 3.0 s would catch a leg back up.
    ExpectSamples({{0.5, 1.0f}, {1.2, 1.0f}, {3.0, 1.0f}}, 1, Step + Step);
}

TEST_F(ShuttleTest, MoveUpDownStartedAtOnceBobsWithoutEnd) {
    Self().SetPosition({0.0f, 2.0f, 0.0f});
    MoveUpDown& lift = hazard->AddComponent<MoveUpDown>();
    lift.moveDirection = MoveUpDown::direction::down;
    // Distance 0 changes more than the start time: the same component now repeats its legs, where
    // the runner's approach gives a single one.
    lift.activateDistance = 0.0f;
    ExpectSamples({{0.5, 1.0f}, {0.6, 1.0f}, {1.1, 2.0f}, {1.7, 1.0f}, {2.3, 2.0f}}, 1, Step);
}

// ---- rotating hazards ------------------------------------------------------------------------------

TEST_F(HazardMotion, RotateTurnsAboutItsOwnYAtItsSpeedFromTheFrameAfterItWakes) {
    // Tilted, so that its own y axis is not the world's.
    const glm::quat tilt = engine::Mathf::EulerToQuat({20.0f, 0.0f, 0.0f});
    Self().SetRotation(tilt);
    Rotate& spinner = hazard->AddComponent<Rotate>();
    spinner.rotateDirection = Rotate::direction::right;
    PlacePlayer({0.0f, 0.0f, -5.0f});
    Frames(1);
    EXPECT_LT(engine::Mathf::Angle(Self().Rotation(), tilt), 1e-3f) << "the waking frame does not turn it";
    Frames(10);
    // Multiplying on the right turns about the tilted object's own y axis. Ten frames of 2.8
    // degrees make 28, and direction right gives the negative sign.
    const glm::quat expected = tilt * engine::Mathf::AngleAxis(-2.8f * 10.0f, {0, 1, 0});
    EXPECT_LT(engine::Mathf::Angle(Self().Rotation(), expected), 1e-2f);
}

TEST_F(HazardMotion, Rotate2SweepsAboutTheWorldVerticalKeepingItsTilt) {
    const glm::quat tilt = engine::Mathf::EulerToQuat({0.0f, 0.0f, 30.0f});
    Self().SetRotation(tilt);
    Rotate2& spinner = hazard->AddComponent<Rotate2>();
    spinner.speed = 90.0f;
    PlacePlayer({0.0f, 0.0f, -5.0f});
    // One frame to wake and 50 that turn: 50 * 0.02 s at 90 degrees a second is a quarter turn.
    Frames(1 + 50);
    // The turn stands on the left of the tilt here, which makes it a turn about the world's y
    // axis, the reverse of the order in the Rotate test.
    const glm::quat expected = engine::Mathf::AngleAxis(90.0f, {0, 1, 0}) * tilt;
    EXPECT_LT(engine::Mathf::Angle(Self().Rotation(), expected), 1e-2f);
    // A turn about the vertical leaves the angle between the object's up vector and the vertical
    // at 30 degrees, so the dot product stays at cos 30, about 0.866.
    EXPECT_NEAR(glm::dot(Self().Up(), glm::vec3(0, 1, 0)), std::cos(glm::radians(30.0f)), 1e-4f);
}

TEST_F(HazardMotion, Rotate3TurnsOneDegreeAFrameStepWhateverTheFrameTime) {
    for (float dt : {1.0f / 60.0f, 1.0f / 30.0f}) {
        // Changes the length of the frames run from here on, replacing the fixture's 0.02 s.
        frameTime = dt;
        SceneObject& roller = Make("Roller");
        roller.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
        roller.AddComponent<Rotate3>();
        PlacePlayer({0.0f, 0.0f, -5.0f});
        Frames(1);  // wakes
        Simulate(1.0f);
        // One second holds 60 or 30 frames at one degree each, so the angle follows the frame
        // count; a speed in degrees a second would give equal angles in both passes.
        const float turned = dt < 0.02f ? 60.0f : 30.0f;
        EXPECT_LT(engine::Mathf::Angle(roller.GetTransform().Rotation(),
                                       engine::Mathf::AngleAxis(turned, {1, 0, 0})),
                  1e-2f)
            << "at " << 1.0f / dt << " frames a second";
        // Each pass makes its own roller, so the waking frame and the angle start afresh.
        engine.DestroyImmediate(roller);
    }
}

TEST_F(HazardMotion, RotateAndStopTurnsOnceByItsValueAndStays) {
    Self().SetEulerAngles({0.0f, 30.0f, 0.0f});
    RotateAndStop& gate = hazard->AddComponent<RotateAndStop>();
    // Right raises the yaw here, from 30 to 75 by the default 45, whereas in the Rotate test right
    // turns by a negative angle.
    gate.rotateDirection = RotateAndStop::direction::right;
    gate.activateDistance = 0.0f;
    // Halfway through the one-second turn, counted from the start step at 0.02 s.
    RunUntil(Step + 0.5);
    EXPECT_GT(DegreesFrom({0.0f, 75.0f, 0.0f}), 1.0f) << "still turning";
    RunUntil(Step + 1.0);
    EXPECT_LT(DegreesFrom({0.0f, 75.0f, 0.0f}), 1e-2f);
    // An absolute clock time, almost three seconds after the turn ended, which leaves room for an
    // unwanted second turn to show.
    RunUntil(4.0);
    EXPECT_LT(DegreesFrom({0.0f, 75.0f, 0.0f}), 1e-2f);
}

struct IntervalCase {
    const char* what;
    float startYaw;
    RotateOnInterval::direction sense;
    // Written as running sums that may pass 360 or fall below 0; DegreesFrom compares rotations,
    // so 395 and 35 count as the same.
    std::vector<float> targets;  // the yaw at the end of each step
};

void PrintTo(const IntervalCase& c, std::ostream* out) {
    *out << c.what;
}

class RotateOnIntervalSteps : public HazardFixture, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(RotateOnIntervalSteps, StepsByItsValueAndCountsAgainFromZeroAfterAFullTurn) {
    const IntervalCase& c = GetParam();
    engine::LogCapture log;
    Self().SetEulerAngles({0.0f, c.startYaw, 0.0f});
    RotateOnInterval& turner = hazard->AddComponent<RotateOnInterval>();
    turner.rotateDirection = c.sense;
    PlacePlayer({0.0f, 0.0f, -5.0f});
    // The runner is already near, so the waking frame is the second one, at 0.04 s. Step k = 2 is
    // then checked at 0.04 + 1.4 + 0.5 = 1.94 s.
    const double woken = Step + Step;  // the first frame step, after the start step
    for (size_t k = 0; k < c.targets.size(); ++k) {
        // Step k ends 0.5 s after it began; steps begin every 0.7 s.
        RunUntil(woken + 0.7 * static_cast<double>(k) + 0.5);
        EXPECT_LT(DegreesFrom({0.0f, c.targets[k], 0.0f}), 1e-2f) << "step " << k + 1;
    }
    EXPECT_TRUE(log.Contains("Rotation started..."));
}

// The full-turn rule shows in from350 alone: from 35 degrees the next step goes just 10 further,
// to 45. In from0, 360 + 45 is the same rotation as 45, so that case passes with or without the
// reset. Turning left, the count runs on through 0 to -45.
INSTANTIATE_TEST_SUITE_P(
    Steps, RotateOnIntervalSteps,
    ::testing::Values(IntervalCase{"from0",
                                   0.0f,
                                   RotateOnInterval::direction::right,
                                   {45, 90, 135, 180, 225, 270, 315, 360, 45, 90}},
                      // 395 is past a full turn: the next target counts from 0, so 45, not 440.
                      IntervalCase{"from350", 350.0f, RotateOnInterval::direction::right, {395, 45, 90}},
                      IntervalCase{"left", 90.0f, RotateOnInterval::direction::left, {45, 0, -45}}),
    [](const ::testing::TestParamInfo<IntervalCase>& p) { return std::string(p.param.what); });

struct SwingCase {
    const char* what;
    float activateDistance;
    Pendulum::direction sense;
    // Absolute angles, not amounts to add: the swing from 40 to -40 covers 80 degrees.
    std::vector<float> targets;  // z at the end of each swing
};

void PrintTo(const SwingCase& c, std::ostream* out) {
    *out << c.what;
}

class PendulumSwings : public HazardFixture, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(PendulumSwings, AlternatesSidesWithSwingsThatBeginEvery0_7Seconds) {
    const SwingCase& c = GetParam();
    engine::LogCapture log;
    // A start with nonzero x and y, so that the first check proves the swing takes both to 0.
    Self().SetEulerAngles({10.0f, 25.0f, 0.0f});
    Pendulum& pendulum = hazard->AddComponent<Pendulum>();
    pendulum.rotateDirection = c.sense;
    pendulum.activateDistance = c.activateDistance;
    PlacePlayer({0.0f, 0.0f, -5.0f});
    // With a distance, the first swing begins in the first frame step, at 0.04 s; without one,
    // already in the start step, at 0.02 s.
    const double started = c.activateDistance > 0.0f ? Step + Step : Step;
    for (size_t k = 0; k < c.targets.size(); ++k) {
        RunUntil(started + 0.7 * static_cast<double>(k) + 0.5);
        // x and y go to 0 whatever the rotation was.
        EXPECT_LT(DegreesFrom({0.0f, 0.0f, c.targets[k]}), 1e-2f) << "swing " << k + 1;
        if (k + 1 < c.targets.size()) {
            // One frame before the next swing. The pendulum must still be at its side, which shows
            // that it rests for the 0.2 s between the 0.5 s swing and the 0.7 s period.
            RunUntil(started + 0.7 * static_cast<double>(k) + 0.7 - Step);
            EXPECT_LT(DegreesFrom({0.0f, 0.0f, c.targets[k]}), 1e-2f) << "pause after swing " << k + 1;
        }
    }
    // The message belongs to waking by the runner; a pendulum started at once must not write it.
    EXPECT_EQ(log.Contains("Rotation started..."), c.activateDistance > 0.0f);
}

// Started at once, the first swing goes to upright and the sides alternate from the second one, so
// that list begins with 0.
INSTANTIATE_TEST_SUITE_P(
    Swings, PendulumSwings,
    ::testing::Values(SwingCase{"byRunnerLeft", 8.0f, Pendulum::direction::left, {40, -40, 40, -40}},
                      SwingCase{"byRunnerRight", 8.0f, Pendulum::direction::right, {-40, 40, -40}},
                      SwingCase{"atOnceLeft", 0.0f, Pendulum::direction::left, {0, -40, 40, -40}}),
    [](const ::testing::TestParamInfo<SwingCase>& p) { return std::string(p.param.what); });

// ---- waypoint movers -------------------------------------------------------------------------------

TEST_F(HazardMotion, MoveToSendsEveryObjectToItsOwnMarkerTogether) {
    // The two lists are parallel: moveObjects[i] travels to targets[i], so they have to be filled
    // in the same order.
    MoveTo& move = hazard->AddComponent<MoveTo>();
    move.moveTime = 0.5f;
    // The paths differ in length, roughly 5.1, 6.8 and 3.7 units, so arriving together means equal
    // time and not equal speed.
    std::vector<glm::vec3> ends = {{1, 0, 5}, {-2, 1, 6}, {0, 3, -1}};
    for (int i = 0; i < 3; ++i) {
        SceneObject& crate = Make("Crate" + std::to_string(i));
        crate.GetTransform().SetPosition({static_cast<float>(i), 0.0f, 0.0f});
        SceneObject& marker = Make("Marker" + std::to_string(i));
        marker.GetTransform().SetPosition(ends[static_cast<size_t>(i)]);
        move.moveObjects.push_back(&crate);
        move.targets.push_back(&marker);
    }
    Frames(3);
    PlacePlayer({0.0f, 0.0f, -7.0f});
    const double woken = Clock() + Step;
    // One frame before the end no crate may have arrived, not even the one with the shortest path.
    RunUntil(woken + 0.5 - Step);
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(glm::length(move.moveObjects[static_cast<size_t>(i)]->GetTransform().Position() -
                              ends[static_cast<size_t>(i)]),
                  1e-4f);
    RunUntil(woken + 0.5);
    for (int i = 0; i < 3; ++i)
        ExpectNear(move.moveObjects[static_cast<size_t>(i)]->GetTransform().Position(),
                   ends[static_cast<size_t>(i)], 1e-5f, "crate " + std::to_string(i));
    EXPECT_EQ(Self().Position(), glm::vec3(0.0f)) << "its own object stays";
}

TEST_F(HazardMotion, ContinuousMoveHeadsForTheSecondMarkerFirstAndTurnsBack0_7SecondsLater) {
    SceneObject& p0 = Make("P0");
    p0.GetTransform().SetPosition({-2.0f, 0.0f, 0.0f});
    SceneObject& p1 = Make("P1");
    p1.GetTransform().SetPosition({2.0f, 0.0f, 0.0f});
    SceneObject& block = Make("Block");
    ContinuousMove& shuttle = hazard->AddComponent<ContinuousMove>();
    shuttle.movePoints = {&p0, &p1};
    shuttle.moveObject = &block;
    // The runner stays 100 units away throughout: this mover begins in its start step without
    // waiting for anyone.
    const double started = Step;
    struct {
        // Legs begin every 0.7 s and last 0.5 s, so they end at 0.5, 1.2 and 1.9. The samples at
        // 0.7 - Step and 1.4 - Step fall in the last frame of each pause.
        double at;
        float x;
    } samples[] = {{0.5, 2.0f}, {0.7 - Step, 2.0f}, {1.2, -2.0f}, {1.4 - Step, -2.0f}, {1.9, 2.0f}};
    for (const auto& sample : samples) {
        RunUntil(started + sample.at);
        EXPECT_NEAR(block.GetTransform().Position().x, sample.x, 1e-5f) << "at " << sample.at;
    }
    // A marker that moves during a leg changes the next leg, not this one.
    RunUntil(started + 2.1 + Step);
    // The leg towards P0 began at 2.1 s, one frame ago, and has to finish at P0's old place.
    p0.GetTransform().SetPosition({-1.0f, 0.0f, 4.0f});
    RunUntil(started + 2.6);
    ExpectNear(block.GetTransform().Position(), {-2.0f, 0.0f, 0.0f}, 1e-5f, "the leg under way");
    // Moved during the pause, before the leg that begins at 2.8 s, so that leg already ends at the
    // new place.
    p1.GetTransform().SetPosition({3.0f, 0.0f, 0.0f});
    RunUntil(started + 3.3);
    ExpectNear(block.GetTransform().Position(), {3.0f, 0.0f, 0.0f}, 1e-5f, "the next leg");
}

/// Frames of 1/64 s, so that the leg timers add up exactly and a leg that runs out after a whole number
/// of frames is seen to pass its time one frame later.
class ShuttleTimers : public HazardFixture {
protected:
    // A power of two, so it and its multiples are exact in binary and the cast to float loses
    // nothing; sums of 0.02 would carry rounding errors that could shift a leg by a frame.
    static constexpr double Dt = 1.0 / 64.0;

    // Runs after the base constructor, which has set frameTime to Step, and replaces that value
    // before any frame is run.
    ShuttleTimers() { frameTime = static_cast<float>(Dt); }

    SceneObject& Marker(const char* name, glm::vec3 position) {
        SceneObject& marker = Make(name);
        marker.GetTransform().SetPosition(position);
        return marker;
    }
    /// Runs until the start-up wait is over; returns the clock of that frame.
    double RunUntilStarted(const ContinuousMove2& shuttles) {
        // Goes one frame at a time, so the clock returned is that of the first frame after which
        // the flag is seen.
        while (!shuttles.IsStarted())
            Frames(1);
        return Clock();
    }
};

TEST_F(ShuttleTimers, ContinuousMove2WaitsItsDelayThenShuttlesWithLegsThatFollowWithinAFrame) {
    SceneObject& a = Marker("A", {0.0f, 0.0f, 4.0f});
    SceneObject& b = Marker("B", {0.0f, 0.0f, -4.0f});
    SceneObject& quickA = Marker("QuickA", {3.0f, 0.0f, 0.0f});
    SceneObject& quickB = Marker("QuickB", {-3.0f, 0.0f, 0.0f});
    SceneObject& slow = Make("Slow");
    SceneObject& quick = Make("Quick");
    ContinuousMove2& shuttles = hazard->AddComponent<ContinuousMove2>();
    // Entry i of each of the five lists describes one shuttle: the slow one has 2 s legs after a 1
    // s delay, the quick one 0.5 s legs and no delay.
    shuttles.time = {2.0f, 0.5f};
    shuttles.delay = {1.0f, 0.0f};
    shuttles.movePoints = {&a, &quickA};
    shuttles.movePoints2 = {&b, &quickB};
    shuttles.moveObjects = {&slow, &quick};
    Frames(1);
    const double start = Clock();
    const double init = RunUntilStarted(shuttles);
    // 0.1 s is 6.4 frames of 1/64 s, so the wait cannot end exactly on a frame; hence the
    // tolerance of one frame.
    EXPECT_NEAR(init - start, 0.1, Dt) << "0.1 s after the start step";
    RunUntil(init + 0.5);
    ExpectNear(quick.GetTransform().Position(), quickA.GetTransform().Position(), 1e-5f,
               "the quick one has no delay");

    RunUntil(init + 1.0);
    EXPECT_EQ(slow.GetTransform().Position(), glm::vec3(0.0f)) << "the slow one waits out its delay";
    RunUntil(init + 1.0 + 2 * Dt);
    EXPECT_GT(slow.GetTransform().Position().z, 0.0f) << "and then heads for A";
    // The delay of 1 s plus one leg of 2 s.
    RunUntil(init + 3.0);
    ExpectNear(slow.GetTransform().Position(), a.GetTransform().Position(), 1e-5f, "at A two seconds later");
    // The leg's time is seen to have passed one frame after it ran out. The new leg begins in this
    // frame, still at A, and the movement shows in the frame after.
    RunUntil(init + 3.0 + Dt);
    ExpectNear(slow.GetTransform().Position(), a.GetTransform().Position(), 1e-5f, "the leg to B begins");
    RunUntil(init + 3.0 + 2 * Dt);
    EXPECT_LT(slow.GetTransform().Position().z, 4.0f) << "and moves";
    // The leg to B began at 3.0 + Dt, so its two seconds end at 5.0 + Dt.
    RunUntil(init + 5.0 + Dt);
    ExpectNear(slow.GetTransform().Position(), b.GetTransform().Position(), 1e-5f, "at B");
}

TEST_F(ShuttleTimers, ContinuousMove2LegsBeginInTheFrameStepAfterTheirTimeRunsOut) {
    SceneObject& a = Marker("A", {3.0f, 0.0f, 0.0f});
    SceneObject& b = Marker("B", {-3.0f, 0.0f, 0.0f});
    SceneObject& block = Make("Block");
    ContinuousMove2& shuttles = hazard->AddComponent<ContinuousMove2>();
    shuttles.time = {0.5f};
    shuttles.delay = {0.0f};
    shuttles.movePoints = {&a};
    shuttles.movePoints2 = {&b};
    shuttles.moveObjects = {&block};
    const double init = RunUntilStarted(shuttles);
    struct {
        // Each change of leg costs one extra frame: leg n, counted from 1, ends at 0.5 * n + (n -
        // 1) * Dt, which gives 0.5, 1.0 + Dt and 1.5 + 2 * Dt.
        double at;
        float x;
    } samples[] = {
        {0.5, 3.0f}, {0.5 + Dt, 3.0f}, {1.0 + Dt, -3.0f}, {1.0 + 2 * Dt, -3.0f}, {1.5 + 2 * Dt, 3.0f}};
    for (const auto& sample : samples) {
        RunUntil(init + sample.at);
        EXPECT_NEAR(block.GetTransform().Position().x, sample.x, 1e-5f) << "at " << sample.at;
    }
    // A marker that moves while a leg is under way changes the next leg, not this one.
    RunUntil(init + 1.5 + 3 * Dt);
    // The fourth leg, towards B, has just begun; both markers move now, so either kind of late
    // lookup would show.
    a.GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    b.GetTransform().SetPosition({-1.0f, 0.0f, 0.0f});
    RunUntil(init + 2.0 + 3 * Dt);
    // Still B's old place, -3 and not -1.
    EXPECT_NEAR(block.GetTransform().Position().x, -3.0f, 1e-5f);
    // The end of the fifth leg by the same formula, 2.5 + 4 * Dt, at A's new place.
    RunUntil(init + 2.5 + 4 * Dt);
    EXPECT_NEAR(block.GetTransform().Position().x, 5.0f, 1e-5f);
}

}  // namespace
