// Swipe steering from scripted touches: the threshold, small movements adding up, vertical swipes and
// two fingers feeding one state.
#include "game/runner/input/SwipeDetection.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GlmExpect.h"

namespace {

using namespace game;

using testing_support::ExpectNear;

// Runs one SwipeDetection in a scene with only the input system on. Each Step feeds touch lines
// into a single frame, and the tests then read the component's direction, position and log lines.
// Distances follow from the fixed frame time of 0.02 seconds.
class SwipeDetectionTest : public testing_support::EngineFixture {
protected:
    SwipeDetectionTest() : EngineFixture(testing_support::Only({.input = true})) {}

    // Bound while the fixture is constructed, which works because the base class, built first, was
    // asked for input.
    engine::InputSystem& input = *context.Input();
    engine::LogCapture log;
    SwipeDetection* swipe = nullptr;

    void SetUp() override {
        frameTime = 0.02f;
        swipe = &Make("Swiper").AddComponent<SwipeDetection>();
        // One frame passes before any touch, so the component is already running when the first
        // one arrives.
        Frames(1);
    }

    /// Plays the touch lines ("0 began 100 200") in the next frame, and runs that frame.
    void Step(std::initializer_list<std::string> touches) {
        // Time 0 has already passed, so the lines are due at once, and several touches in one call
        // share a frame.
        std::string text;
        for (const std::string& touch : touches)
            text += "at 0 touch " + touch + "\n";
        input.Play(engine::InputScript::Parse(text, "swipe.input"));
        Frames(1);
    }
    std::vector<std::string> SwipeLines() const {
        std::vector<std::string> lines;
        // "No Swipe Detected!" contains the searched text as well, so the result holds one line
        // for each evaluated movement, swipe or not.
        for (const std::string& line : log.Lines())
            if (line.find("Swipe Detected!") != std::string::npos)
                lines.push_back(line);
        return lines;
    }
    glm::vec3 Position() const { return swipe->GetTransform().Position(); }
};

struct MoveCase {
    const char* what;
    int dx, dy;  // script pixels: y counts down the screen
    const char* line;
    glm::vec3 direction;
};

// GoogleTest finds this by argument type and prints the case's name in failure messages instead of
// its raw bytes.
void PrintTo(const MoveCase& c, std::ostream* out) {
    *out << c.what;
}

class SwipeMove : public SwipeDetectionTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(SwipeMove, AMoveBeyondTheThresholdOnTheDominantAxisIsASwipe) {
    const MoveCase& c = GetParam();
    Step({"0 began 300 600"});
    Step({"0 moved " + std::to_string(300 + c.dx) + " " + std::to_string(600 + c.dy)});
    ASSERT_EQ(SwipeLines().size(), 1u);
    EXPECT_EQ(SwipeLines()[0], c.line);
    EXPECT_EQ(swipe->Direction(), c.direction);
}

// The threshold is exclusive: 20 pixels are no swipe, 21 are. Equal distances, as in 50 and 50,
// leave no dominant axis and count as none. Vertical swipes are logged but leave the direction
// forward. The names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Moves, SwipeMove,
    ::testing::Values(MoveCase{"right", 30, -10, "Horizontal Swipe Detected!", {1, 0, 1}},
                      MoveCase{"left", -21, 0, "Horizontal Swipe Detected!", {-1, 0, 1}},
                      MoveCase{"exactlyTheThreshold", 20, 0, "No Swipe Detected!", {0, 0, 1}},
                      MoveCase{"diagonal", 50, 50, "No Swipe Detected!", {0, 0, 1}},
                      MoveCase{"up", 5, -40, "Vertical Swipe Detected!", {0, 0, 1}},
                      MoveCase{"down", 0, 21, "Vertical Swipe Detected!", {0, 0, 1}}),
    [](const ::testing::TestParamInfo<MoveCase>& p) { return std::string(p.param.what); });

TEST_F(SwipeDetectionTest, TravelsForwardWhileTheFingerIsDownAndDiagonallyAfterASwipe) {
    Step({"0 began 300 600"});
    ExpectNear(Position(), {0.0f, 0.0f, 4.0f * 0.02f}, 1e-6f, "forward from the first frame of the touch");
    Step({"0 moved 330 590"});
    // The direction (1, 0, 1) is not normalised: the swipe's own frame adds 0.08 on both axes, and
    // z already had 0.08 from the frame before, which makes 0.16.
    ExpectNear(Position(), {4.0f * 0.02f, 0.0f, 2.0f * 4.0f * 0.02f}, 1e-6f,
               "4·√2 units a second diagonally");
    Step({"0 ended 330 590"});
    // Taken after the frame of the lift, so the test leaves open whether that frame itself still
    // travels.
    const glm::vec3 stopped = Position();
    Frames(5);
    EXPECT_EQ(Position(), stopped) << "no travel without a finger";
    EXPECT_FALSE(swipe->IsMoving());
}

TEST_F(SwipeDetectionTest, TravelsAlongItsOwnAxes) {
    // A quarter turn about y; the same 0.08 of forward travel must now appear on x, so the
    // direction is applied in the object's own space.
    swipe->GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    Step({"0 began 300 600"});
    ExpectNear(Position(), {4.0f * 0.02f, 0.0f, 0.0f}, 1e-6f, "its forward is world +x");
}

TEST_F(SwipeDetectionTest, SmallMovementsAddUpUntilTheyPassTheThreshold) {
    Step({"0 began 300 600"});
    // The moves lie 8, 16 and 24 pixels from the start. A move that is no swipe leaves the
    // reference point where it was, so the third one passes 20 although each step is only 8.
    Step({"0 moved 292 600"});
    Step({"0 moved 284 600"});
    Step({"0 moved 276 600"});
    const std::vector<std::string> lines = SwipeLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "No Swipe Detected!");
    EXPECT_EQ(lines[1], "No Swipe Detected!");
    EXPECT_EQ(lines[2], "Horizontal Swipe Detected!");
    EXPECT_EQ(swipe->Direction(), glm::vec3(-1, 0, 1));
}

TEST_F(SwipeDetectionTest, AVerticalSwipeKeepsTheDirectionAndMovesTheReferencePoint) {
    Step({"0 began 300 600"});
    Step({"0 moved 330 600"});  // right
    // Measured from (330, 600), where the first swipe left the reference: 40 up outweighs 15 left,
    // and the reference moves on to (315, 560).
    Step({"0 moved 315 560"});  // up 40, back 15: vertical
    EXPECT_EQ(swipe->Direction(), glm::vec3(1, 0, 1));
    // Measured from the new reference point, 15 pixels left is no swipe; from the old one it would be.
    Step({"0 moved 300 560"});
    std::vector<std::string> lines = SwipeLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Vertical Swipe Detected!");
    EXPECT_EQ(lines[2], "No Swipe Detected!");
    Step({"0 moved 290 560"});  // 25 left of the reference: a swipe
    EXPECT_EQ(swipe->Direction(), glm::vec3(-1, 0, 1));
}

TEST_F(SwipeDetectionTest, AfterReleaseOnlyTheLiftIsEvaluatedAndTheNextTouchStartsForward) {
    swipe->detectSwipeAfterRelease = true;
    Step({"0 began 300 600"});
    // 40 pixels would be a swipe in the default mode; here they must produce neither a log line
    // nor a turn.
    Step({"0 moved 340 600"});
    EXPECT_TRUE(SwipeLines().empty()) << "movements are not evaluated";
    EXPECT_EQ(swipe->Direction(), glm::vec3(0, 0, 1));
    // The lift is compared with the start of the touch, 300 to 340. It reports the swipe and ends
    // the travel in the same frame.
    Step({"0 ended 340 600"});
    ASSERT_EQ(SwipeLines().size(), 1u);
    EXPECT_EQ(SwipeLines()[0], "Horizontal Swipe Detected!");
    EXPECT_FALSE(swipe->IsMoving());
    Step({"0 began 340 600"});
    EXPECT_EQ(swipe->Direction(), glm::vec3(0, 0, 1));
}

TEST_F(SwipeDetectionTest, TwoFingersFeedOneStateAndEitherOnesStartTurnsItForward) {
    Step({"0 began 300 600"});
    Step({"0 moved 330 600"});
    EXPECT_EQ(swipe->Direction(), glm::vec3(1, 0, 1));
    Step({"1 began 100 600"});
    EXPECT_EQ(swipe->Direction(), glm::vec3(0, 0, 1)) << "the second finger's start";
    // The second finger's start also became the reference: finger 0 at 330 is 230 right of it.
    Step({"0 moved 331 600"});
    EXPECT_EQ(swipe->Direction(), glm::vec3(1, 0, 1));
    // Finger 0 is still down at this point, yet the travel stops.
    Step({"1 ended 100 600"});
    EXPECT_FALSE(swipe->IsMoving()) << "either finger lifting stops the travel";
}

}  // namespace
