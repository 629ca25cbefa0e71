/*
 * Steps an InputSystem frame by frame and checks the pointer, touches, keys and axes it reports.
 * Input comes from a script given to Play, from live events given to Queue, or from the on-screen
 * controls; it shows up only once ApplyFrame has run. Most tests use one fixture that keeps the
 * clock, run it to a chosen time and compare the state there. Calls on the system itself see all
 * touches, while the static Input functions give the game's view, without captured presses.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "tests/support/Systems.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr int WindowWidth = 720;
constexpr int WindowHeight = 1280;

/// A point given as the operating system counts it (from the top-left), in screen space.
glm::vec2 FromTopLeft(float x, float y) {
    // Scripts and live events count y downwards, while InputSystem reports it upwards: 1000 from
    // the top becomes 1280 - 1000 = 280. Whole numbers of this size are exact in a float, so
    // positions can be compared with EXPECT_EQ.
    return {x, static_cast<float>(WindowHeight) - y};
}

// Lists of these are compared by index, so the order of the touches matters as well as their
// content.
struct ExpectedTouch {
    int fingerId;
    glm::vec2 position;
    TouchPhase phase;
};

/// Input stepped the way the frame loop steps it: a fixed frame time added up into the game clock,
/// then the frame's input applied at that clock.
class InputPlayback : public ::testing::Test {
protected:
    // One sixtieth has no exact binary value, so a clock added up from it can miss a round time by
    // a tiny amount. RunUntil allows for that.
    static constexpr double FrameTime = 1.0 / 60.0;

    // The screen size is static and outlives the test, so the old size must be read before the new
    // one is set. FromTopLeft is right only while this height is in force.
    void SetUp() override {
        savedWidth_ = Screen::Width();
        savedHeight_ = Screen::Height();
        Screen::SetSize(WindowWidth, WindowHeight);
    }
    void TearDown() override { Screen::SetSize(savedWidth_, savedHeight_); }

    // Only hands the script over. Even events at time 0 wait for the next Frame. The name
    // "test.input" would appear only in a parse error.
    void Play(const std::string& text) { input.Play(InputScript::Parse(text, "test.input")); }

    // The clock moves before the input applies, so the first frame runs at 1/60 and not at 0.
    void Frame() {
        clock += FrameTime;
        ++frame;
        input.ApplyFrame(clock);
    }

    /// Runs frames up to the first one whose clock has reached `seconds`.
    void RunUntil(double seconds) {
        // The small margin keeps rounding from adding a frame: 30 frames must count as having
        // reached 0.5 even if their sum falls just short. If the clock is already there no frame
        // runs, so callers must ask for rising times.
        while (clock + 1e-9 < seconds)
            Frame();
    }

    void ExpectTouches(const std::vector<ExpectedTouch>& expected) const {
        // The count is asserted first because the loop indexes the expected list by the actual
        // count. A failure returns only from this helper, and the calling test carries on.
        ASSERT_EQ(input.TouchCount(), static_cast<int>(expected.size()));
        for (int i = 0; i < input.TouchCount(); ++i) {
            SCOPED_TRACE("touch " + std::to_string(i));
            const Touch& touch = input.GetTouch(i);
            const ExpectedTouch& want = expected[static_cast<std::size_t>(i)];
            EXPECT_EQ(touch.fingerId, want.fingerId);
            EXPECT_EQ(touch.position, want.position);
            EXPECT_EQ(touch.phase, want.phase);
        }
    }

    // Down and up last for one frame, while held lasts from press to release. Down and up can both
    // be true when a press and its release fall in one frame.
    void ExpectPrimary(bool down, bool up, bool held) const {
        EXPECT_EQ(input.PrimaryDown(), down);
        EXPECT_EQ(input.PrimaryUp(), up);
        EXPECT_EQ(input.PrimaryHeld(), held);
    }

    // Must be declared before the reference below, which is bound to the input system this context
    // owns. GoogleTest builds a new fixture for each test, so no input carries over.
    engine::EngineContext context{testing_support::Only({.input = true})};
    InputSystem& input = *context.Input();  // stepped here, not by the engine's frames
    double clock = 0.0;
    // Counts calls to Frame, so that a test can tell in which frame an event applied.
    int frame = 0;

private:
    int savedWidth_ = 0;
    int savedHeight_ = 0;
};

TEST_F(InputPlayback, PressDragAndReleaseDriveThePrimaryPointerAndFingerZero) {
    Play(
        "at 0.5 press 360 1000\n"
        "at 0.6 move 400 900\n"
        "at 2.0 release\n");
    const glm::vec2 pressed = FromTopLeft(360, 1000);
    const glm::vec2 dragged = FromTopLeft(400, 900);

    // Stops after 29 frames, one short of the press, to show that nothing applies early.
    RunUntil(0.5 - FrameTime);
    ExpectPrimary(false, false, false);
    ExpectTouches({});

    // Frame 30 brings the clock to 0.5 and the press applies.
    Frame();
    ExpectPrimary(true, false, true);
    EXPECT_EQ(input.PointerPosition(), pressed);
    ExpectTouches({{0, pressed, TouchPhase::Began}});

    // With no new event the down flag clears and the touch goes from Began to Stationary, while
    // the pointer stays held.
    Frame();
    ExpectPrimary(false, false, true);
    ExpectTouches({{0, pressed, TouchPhase::Stationary}});

    RunUntil(0.6);
    EXPECT_EQ(input.PointerPosition(), dragged);
    ExpectTouches({{0, dragged, TouchPhase::Moved}});

    Frame();
    ExpectTouches({{0, dragged, TouchPhase::Stationary}});

    // A "release" line has no position, so the touch ends where the last move left it.
    RunUntil(2.0);
    ExpectPrimary(false, true, false);
    ExpectTouches({{0, dragged, TouchPhase::Ended}});

    // An ended touch is listed for one frame and then dropped. The pointer has no such end and
    // keeps its last position.
    Frame();
    ExpectPrimary(false, false, false);
    ExpectTouches({});
    EXPECT_EQ(input.PointerPosition(), dragged);
}

// The events are written without "at" and a time, which the test adds. The second touch list is
// what must be left one frame later with no further events.
struct SameFrameCase {
    std::vector<const char*> events;
    bool down, up, held;
    std::vector<ExpectedTouch> touches;
    std::vector<ExpectedTouch> touchesNextFrame;
};

void PrintTo(const SameFrameCase& c, std::ostream* out) {
    for (const char* event : c.events)
        *out << event << "; ";
}

class InputPlaybackSameFrame : public InputPlayback, public ::testing::WithParamInterface<SameFrameCase> {};

// Events that land in one frame all apply, in file order; what touch code reads keeps every start and end.
TEST_P(InputPlaybackSameFrame, EventsDueInOneFrameAllApplyInFileOrder) {
    const SameFrameCase& c = GetParam();
    // Giving each line the same time leaves file order as the only thing that can decide the
    // outcome.
    std::string script;
    for (const char* event : c.events)
        script += std::string("at 0.5 ") + event + "\n";
    Play(script);
    RunUntil(0.5);
    ExpectPrimary(c.down, c.up, c.held);
    ExpectTouches(c.touches);

    // An empty frame must clear down and up but leave held as it was.
    Frame();
    ExpectPrimary(false, false, c.held);
    ExpectTouches(c.touchesNextFrame);
}

// Finger 0 and the others differ when a touch starts and ends in one frame. Finger 0 shows Ended
// at once, since the down and up flags already report both. Another finger shows Began first and
// its end a frame later: began (1,2), moved (5,6), ended (7,8) gives Began at (5,6), then Ended at
// (7,8). Coming down again in that frame drops the waiting end, and a move after the end is
// ignored. Moved or stationary does not replace Began within its frame.
INSTANTIATE_TEST_SUITE_P(
    Sequences, InputPlaybackSameFrame,
    ::testing::Values(
        SameFrameCase{
            {"press 10 20", "release"}, true, true, false, {{0, FromTopLeft(10, 20), TouchPhase::Ended}}, {}},
        SameFrameCase{{"press 10 20", "move 30 40"},
                      true,
                      false,
                      true,
                      {{0, FromTopLeft(30, 40), TouchPhase::Began}},
                      {{0, FromTopLeft(30, 40), TouchPhase::Stationary}}},
        SameFrameCase{{"press 10 20", "release", "press 30 40"},
                      true,
                      true,
                      true,
                      {{0, FromTopLeft(30, 40), TouchPhase::Began}},
                      {{0, FromTopLeft(30, 40), TouchPhase::Stationary}}},
        SameFrameCase{{"touch 0 began 1 2", "touch 0 ended 3 4"},
                      true,
                      true,
                      false,
                      {{0, FromTopLeft(3, 4), TouchPhase::Ended}},
                      {}},
        SameFrameCase{{"touch 3 began 1 2", "touch 3 moved 5 6", "touch 3 ended 7 8"},
                      false,
                      false,
                      false,
                      {{3, FromTopLeft(5, 6), TouchPhase::Began}},
                      {{3, FromTopLeft(7, 8), TouchPhase::Ended}}},
        SameFrameCase{{"touch 3 began 1 2", "touch 3 cancelled 3 4"},
                      false,
                      false,
                      false,
                      {{3, FromTopLeft(1, 2), TouchPhase::Began}},
                      {{3, FromTopLeft(3, 4), TouchPhase::Cancelled}}},
        SameFrameCase{{"touch 3 began 1 2", "touch 3 ended 1 2", "touch 3 began 5 6"},
                      false,
                      false,
                      false,
                      {{3, FromTopLeft(5, 6), TouchPhase::Began}},
                      {{3, FromTopLeft(5, 6), TouchPhase::Stationary}}},
        SameFrameCase{{"touch 3 began 1 2", "touch 3 ended 3 4", "touch 3 moved 5 6"},
                      false,
                      false,
                      false,
                      {{3, FromTopLeft(1, 2), TouchPhase::Began}},
                      {{3, FromTopLeft(3, 4), TouchPhase::Ended}}},
        SameFrameCase{{"touch 3 began 1 2", "touch 3 stationary 1 2"},
                      false,
                      false,
                      false,
                      {{3, FromTopLeft(1, 2), TouchPhase::Began}},
                      {{3, FromTopLeft(1, 2), TouchPhase::Stationary}}}));

// A touch that began and ended in one frame ends in the next: once, unless the finger comes down again.
TEST_F(InputPlayback, HeldBackEndIsReportedOnceUnlessTheFingerComesDownAgain) {
    // The times 0.5 and 0.51 fall in frames 30 and 31, because 0.51 · 60 = 30.6 is rounded up. The
    // later events thus meet the held-back ends in the very frame that reports them.
    Play(
        "at 0.5 touch 3 began 1 2\n"
        "at 0.5 touch 3 ended 3 4\n"
        "at 0.5 touch 4 began 5 6\n"
        "at 0.5 touch 4 ended 5 6\n"
        "at 0.51 touch 3 moved 9 9\n"
        "at 0.51 touch 4 began 7 8\n");
    struct Checkpoint {
        double time;
        std::vector<ExpectedTouch> touches;
    };
    // Finger 3 ends at (3,4), untouched by its late move to (9,9). Finger 4 starts again at (7,8)
    // and its old end must not turn up later, which is what the last two rows watch for.
    const std::vector<Checkpoint> checkpoints = {
        {0.5, {{3, FromTopLeft(1, 2), TouchPhase::Began}, {4, FromTopLeft(5, 6), TouchPhase::Began}}},
        {0.5 + FrameTime,
         {{3, FromTopLeft(3, 4), TouchPhase::Ended}, {4, FromTopLeft(7, 8), TouchPhase::Began}}},
        {0.5 + 2 * FrameTime, {{4, FromTopLeft(7, 8), TouchPhase::Stationary}}},
        {0.5 + 3 * FrameTime, {{4, FromTopLeft(7, 8), TouchPhase::Stationary}}},
    };
    for (const Checkpoint& checkpoint : checkpoints) {
        SCOPED_TRACE("at " + std::to_string(checkpoint.time));
        RunUntil(checkpoint.time);
        ExpectTouches(checkpoint.touches);
        ExpectPrimary(false, false, false);
    }
}

// Finger 0 and the pointer are one and the same here, so touch lines alone must set the primary
// flags. Unlike "release", an "ended" line has its own position, and the touch finishes at
// (35,45).
TEST_F(InputPlayback, FingerZeroEventsPressMoveAndReleaseThePrimaryPointer) {
    Play(
        "at 0.1 touch 0 began 10 20\n"
        "at 0.2 touch 0 moved 30 40\n"
        "at 0.3 touch 0 ended 35 45\n");
    RunUntil(0.1);
    ExpectPrimary(true, false, true);
    EXPECT_EQ(input.PointerPosition(), FromTopLeft(10, 20));

    RunUntil(0.2);
    EXPECT_EQ(input.PointerPosition(), FromTopLeft(30, 40));
    ExpectTouches({{0, FromTopLeft(30, 40), TouchPhase::Moved}});

    RunUntil(0.3);
    ExpectPrimary(false, true, false);
    ExpectTouches({{0, FromTopLeft(35, 45), TouchPhase::Ended}});
}

// Two fingers overlap so that each phase of one can be checked while the other rests.
TEST_F(InputPlayback, OtherFingersGoThroughEveryPhaseWithoutMovingThePointer) {
    Play(
        "at 0.1 touch 2 began 100 200\n"
        "at 0.1 touch 5 began 300 400\n"
        "at 0.2 touch 2 moved 110 210\n"
        "at 0.3 touch 2 stationary 110 210\n"
        "at 0.4 touch 5 cancelled 300 400\n"
        "at 0.5 touch 2 ended 120 220\n");
    const glm::vec2 two = FromTopLeft(100, 200);
    const glm::vec2 twoMoved = FromTopLeft(110, 210);
    const glm::vec2 twoEnded = FromTopLeft(120, 220);
    const glm::vec2 five = FromTopLeft(300, 400);

    struct Checkpoint {
        double time;
        std::vector<ExpectedTouch> touches;
    };
    // Touches are listed in the order they came down. A finger without an event in a frame turns
    // Stationary, and a cancelled one is listed for one frame and then dropped, just like an ended
    // one.
    const std::vector<Checkpoint> checkpoints = {
        {0.1, {{2, two, TouchPhase::Began}, {5, five, TouchPhase::Began}}},
        {0.1 + FrameTime, {{2, two, TouchPhase::Stationary}, {5, five, TouchPhase::Stationary}}},
        {0.2, {{2, twoMoved, TouchPhase::Moved}, {5, five, TouchPhase::Stationary}}},
        {0.3, {{2, twoMoved, TouchPhase::Stationary}, {5, five, TouchPhase::Stationary}}},
        {0.4, {{2, twoMoved, TouchPhase::Stationary}, {5, five, TouchPhase::Cancelled}}},
        {0.4 + FrameTime, {{2, twoMoved, TouchPhase::Stationary}}},
        {0.5, {{2, twoEnded, TouchPhase::Ended}}},
        {0.5 + FrameTime, {}},
    };
    for (const Checkpoint& checkpoint : checkpoints) {
        SCOPED_TRACE("at " + std::to_string(checkpoint.time));
        RunUntil(checkpoint.time);
        ExpectTouches(checkpoint.touches);
        ExpectPrimary(false, false, false);
        // The pointer has not been moved since the start, so it must still be at the origin
        // whatever fingers 2 and 5 do.
        EXPECT_EQ(input.PointerPosition(), glm::vec2(0.0f, 0.0f));
    }
}

TEST_F(InputPlayback, KeysAreHeldBetweenTheirPressAndRelease) {
    Play(
        "at 0.1 keydown space\n"
        "at 0.2 keyup space\n");
    struct Checkpoint {
        double time;
        bool pressed, held, released;
    };
    // Held is true from the press frame up to the frame before the release. In the release frame
    // it is already false, and only released is true.
    const std::vector<Checkpoint> checkpoints = {
        {0.1 - FrameTime, false, false, false}, {0.1, true, true, false},
        {0.1 + FrameTime, false, true, false},  {0.2, false, false, true},
        {0.2 + FrameTime, false, false, false},
    };
    for (const Checkpoint& checkpoint : checkpoints) {
        SCOPED_TRACE("at " + std::to_string(checkpoint.time));
        RunUntil(checkpoint.time);
        EXPECT_EQ(Input::KeyPressed(KeyCode::Space), checkpoint.pressed);
        EXPECT_EQ(Input::KeyHeld(KeyCode::Space), checkpoint.held);
        EXPECT_EQ(Input::KeyReleased(KeyCode::Space), checkpoint.released);
        // None must not read as held even while a real key is down.
        EXPECT_FALSE(Input::KeyHeld(KeyCode::None));
        EXPECT_FALSE(Input::KeyHeld(KeyCode::A));
    }
}

struct DueCase {
    const char* time;
    int frame;  // ceil(time · 60): the first frame whose clock has reached the time
};

void PrintTo(const DueCase& c, std::ostream* out) {
    *out << c.time;
}

class InputPlaybackDue : public InputPlayback, public ::testing::WithParamInterface<DueCase> {};

TEST_P(InputPlaybackDue, EventAppliesInTheFirstFrameWhoseClockReachedIt) {
    Play(std::string("at ") + GetParam().time + " keydown space");
    // The limit turns an event that never applies into a failed comparison at frame 200 instead of
    // an endless loop. The latest frame expected is 60.
    while (!input.KeyPressed(KeyCode::Space) && frame < 200)
        Frame();
    EXPECT_EQ(frame, GetParam().frame);
}

// The time 0.0166667 lies about 3e-8 s past 1/60 and still counts as frame 1, so InputSystem must
// allow a little slack when it compares times. The time 0.0167 is about 3e-5 s past and waits for
// frame 2. For 0.505, 30.3 frames round up to 31.
INSTANTIATE_TEST_SUITE_P(Times, InputPlaybackDue,
                         ::testing::Values(DueCase{"0", 1}, DueCase{"0.0166667", 1}, DueCase{"0.0167", 2},
                                           DueCase{"0.1", 6}, DueCase{"0.5", 30}, DueCase{"0.505", 31},
                                           DueCase{"1.0", 60}));

struct AxisKeysCase {
    std::vector<const char*> keys;
    float horizontal;
    float vertical;
};

void PrintTo(const AxisKeysCase& c, std::ostream* out) {
    for (const char* key : c.keys)
        *out << key << ' ';
}

class InputPlaybackAxisKeys : public InputPlayback, public ::testing::WithParamInterface<AxisKeysCase> {};

// All keys go down in the same frame, so the axes are read with the whole combination held.
TEST_P(InputPlaybackAxisKeys, ArrowsAndWasdGiveRawAxes) {
    std::string script;
    for (const char* key : GetParam().keys)
        script += std::string("at 0 keydown ") + key + "\n";
    Play(script);
    Frame();
    EXPECT_EQ(Input::AxisRaw("Horizontal"), GetParam().horizontal);
    EXPECT_EQ(Input::AxisRaw("Vertical"), GetParam().vertical);
}

// Opposite keys cancel, as in left with d: -1 + 1 = 0. Two keys for one direction count once, so
// right with d gives 1 and not 2. A diagonal is not scaled down, so a with s gives -1 on both
// axes.
INSTANTIATE_TEST_SUITE_P(
    Keys, InputPlaybackAxisKeys,
    ::testing::Values(AxisKeysCase{{}, 0, 0}, AxisKeysCase{{"right"}, 1, 0}, AxisKeysCase{{"d"}, 1, 0},
                      AxisKeysCase{{"left"}, -1, 0}, AxisKeysCase{{"a"}, -1, 0}, AxisKeysCase{{"up"}, 0, 1},
                      AxisKeysCase{{"w"}, 0, 1}, AxisKeysCase{{"down"}, 0, -1}, AxisKeysCase{{"s"}, 0, -1},
                      AxisKeysCase{{"left", "d"}, 0, 0}, AxisKeysCase{{"right", "d"}, 1, 0},
                      AxisKeysCase{{"a", "s"}, -1, -1}, AxisKeysCase{{"space", "e"}, 0, 0}));

TEST_F(InputPlayback, ScriptedAxisHoldsUntilTheNextAndAddsUpWithKeysAndStick) {
    Play(
        "at 0.1 axis Horizontal 0.5\n"
        "at 0.2 keydown right\n"
        "at 0.3 keydown left\n"
        "at 0.4 axis Horizontal 0\n");
    struct Checkpoint {
        double time;
        float horizontal;
    };
    // At 0.2 the scripted 0.5 and the right key add up to 1.5, which is cut to 1. At 0.3 the left
    // key cancels the right one and 0.5 remains. At 0.4 the script sets its own part back to 0.
    const std::vector<Checkpoint> checkpoints = {
        {0.1, 0.5f}, {0.15, 0.5f}, {0.2, 1.0f}, {0.3, 0.5f}, {0.4, 0.0f},
    };
    for (const Checkpoint& checkpoint : checkpoints) {
        SCOPED_TRACE("at " + std::to_string(checkpoint.time));
        RunUntil(checkpoint.time);
        EXPECT_EQ(input.AxisRaw(InputAxis::Horizontal), checkpoint.horizontal);
        EXPECT_EQ(input.AxisRaw(InputAxis::Vertical), 0.0f);
    }

    input.Queue(InputEvent::Stick(InputAxis::Vertical, -0.25f));
    EXPECT_EQ(input.AxisRaw(InputAxis::Vertical), 0.0f) << "live events wait for the next frame";
    Frame();
    EXPECT_EQ(input.AxisRaw(InputAxis::Vertical), -0.25f);
    input.Queue(InputEvent::KeyDown(KeyCode::UpArrow));
    Frame();
    // The stick value of -0.25 stays in force without a new event, and the up key adds 1 to it.
    EXPECT_EQ(input.AxisRaw(InputAxis::Vertical), 0.75f);
}

// The on-screen controls are read at the start of each frame: an axis adds up with the keys, a button
// holds its key while it or the keyboard holds it, and only the first hold presses, the last release
// releases.
TEST_F(InputPlayback, OnScreenControlsAreReadAtTheFrameStartBesideTheKeyboard) {
    // The action runs between two frames; the other fields are what must be read after the next
    // frame.
    struct Step {
        const char* what;
        std::function<void()> act;
        float horizontal;
        bool pressed, held, released;
    };
    VirtualControls& screen = input.Virtual();
    // The steps build on each other and can't be reordered. The stick at 0.5 plus the right arrow
    // is 1.5, cut to 1; the stick at -3 counts as -1 and cancels the arrow, which stays down to
    // the end. Space passes from the button to the key without a second press or an early release.
    const std::vector<Step> steps = {
        {"stick half right", [&] { screen.SetAxis(InputAxis::Horizontal, 0.5f); }, 0.5f, false, false, false},
        {"and the right arrow", [&] { input.Queue(InputEvent::KeyDown(KeyCode::RightArrow)); }, 1.0f, false,
         false, false},
        {"stick past full left", [&] { screen.SetAxis(InputAxis::Horizontal, -3.0f); }, 0.0f, false, false,
         false},
        {"button down", [&] { screen.SetButton(KeyCode::Space, true); }, 0.0f, true, true, false},
        {"nothing", [] {}, 0.0f, false, true, false},
        {"and the key down", [&] { input.Queue(InputEvent::KeyDown(KeyCode::Space)); }, 0.0f, false, true,
         false},
        {"button up, the key held", [&] { screen.SetButton(KeyCode::Space, false); }, 0.0f, false, true,
         false},
        {"key up", [&] { input.Queue(InputEvent::KeyUp(KeyCode::Space)); }, 0.0f, false, false, true},
        {"button down and up again",
         [&] {
             // Both calls happen between two frames, so the frame finds the button up and no press
             // is reported.
             screen.SetButton(KeyCode::Space, true);
             screen.SetButton(KeyCode::Space, false);
         },
         0.0f, false, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Read before the action so that the checks after it prove that neither Queue nor the
        // controls change anything until a frame runs.
        const float before = input.AxisRaw(InputAxis::Horizontal);
        const bool heldBefore = input.KeyHeld(KeyCode::Space);
        step.act();
        EXPECT_EQ(input.AxisRaw(InputAxis::Horizontal), before) << "not before the next frame";
        EXPECT_EQ(input.KeyHeld(KeyCode::Space), heldBefore) << "not before the next frame";
        Frame();
        EXPECT_EQ(input.AxisRaw(InputAxis::Horizontal), step.horizontal);
        EXPECT_EQ(input.KeyPressed(KeyCode::Space), step.pressed);
        EXPECT_EQ(input.KeyHeld(KeyCode::Space), step.held);
        EXPECT_EQ(input.KeyReleased(KeyCode::Space), step.released);
    }
    // The limit applies to the control's own value before the sum. Otherwise -3 + 1 would have
    // been cut to -1 above, where 0 was expected.
    EXPECT_EQ(screen.Axis(InputAxis::Horizontal), -1.0f) << "held to -1..1";
}

TEST_F(InputPlayback, UnknownAxisReadsZeroAndIsLoggedOnce) {
    // With the right key held the real axis would read 1, so a zero for "horizontal" shows that
    // letter case matters.
    Play("at 0 keydown right");
    Frame();
    LogCapture log;
    EXPECT_EQ(Input::AxisRaw("Sideways"), 0.0f);
    EXPECT_EQ(Input::AxisRaw("Sideways"), 0.0f);
    EXPECT_EQ(Input::AxisRaw("horizontal"), 0.0f);
    // Three reads leave two lines: the repeated name is logged once, and each other unknown name
    // gets its own line.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Lines()[0].starts_with("Error: ")) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find("\"Sideways\""), std::string::npos) << log.Lines()[0];
    EXPECT_NE(log.Lines()[1].find("\"horizontal\""), std::string::npos) << log.Lines()[1];
}

TEST_F(InputPlayback, LiveEventsApplyBeforeTheScriptEventsOfTheSameFrame) {
    // These events only make sense after the live ones below. If the script went first, the keyup
    // and the release would find nothing held, and Space and the pointer would stay down.
    Play("at 0 keyup space\nat 0 release\nat 0 quit");
    input.Queue(InputEvent::KeyDown(KeyCode::Space));
    input.Queue(InputEvent::Press({5, 6}));
    EXPECT_FALSE(input.QuitRequested());
    Frame();
    EXPECT_TRUE(input.KeyPressed(KeyCode::Space));
    EXPECT_TRUE(input.KeyReleased(KeyCode::Space));
    EXPECT_FALSE(input.KeyHeld(KeyCode::Space));
    ExpectPrimary(true, true, false);
    EXPECT_TRUE(input.QuitRequested());
    // The script counts as finished as soon as its last event has applied.
    EXPECT_TRUE(input.ScriptFinished());
}

TEST_F(InputPlayback, SecondPressWhileHeldOnlyMovesThePointer) {
    input.Queue(InputEvent::Press({1, 2}));
    Frame();
    // No release comes between the two presses, so this one must not report a second down. The
    // touch is Moved, not Began.
    Play("at 0 press 30 40");
    Frame();
    ExpectPrimary(false, false, true);
    EXPECT_EQ(input.PointerPosition(), FromTopLeft(30, 40));
    ExpectTouches({{0, FromTopLeft(30, 40), TouchPhase::Moved}});
}

TEST_F(InputPlayback, ScreenSpaceUsesTheHeightWhenTheEventApplies) {
    input.Queue(InputEvent::Move({10, 20}));
    // The event was queued at a height of 1280 but applies at 50, so y is 50 - 20 = 30 and not
    // 1260. TearDown puts the old size back.
    Screen::SetSize(100, 50);
    Frame();
    EXPECT_EQ(input.PointerPosition(), glm::vec2(10, 30));
}

TEST_F(InputPlayback, GetTouchOutsideTheListThrows) {
    Play("at 0 touch 3 began 1 1");
    Frame();
    // The argument is a place in the list and not a finger id: finger 3 is the only touch and so
    // is found at 0.
    EXPECT_NO_THROW(static_cast<void>(Input::GetTouch(0)));
    EXPECT_THROW(static_cast<void>(Input::GetTouch(1)), std::out_of_range);
    EXPECT_THROW(static_cast<void>(Input::GetTouch(-1)), std::out_of_range);
}

TEST_F(InputPlayback, CapturedPressesLeaveTheGamesViewFromTheirStartToTheirEnd) {
    const glm::vec2 a(10, 20);
    const glm::vec2 b(30, 40);
    const glm::vec2 c(50, 60);
    // Collects finger ids through the static Input calls, so the list lacks captured fingers and
    // keeps the order the game sees.
    auto gameFingers = [] {
        std::vector<int> fingers;
        for (int i = 0; i < Input::TouchCount(); ++i)
            fingers.push_back(Input::GetTouch(i).fingerId);
        return fingers;
    };
    input.Queue(InputEvent::Finger(0, TouchPhase::Began, a));
    input.Queue(InputEvent::Finger(2, TouchPhase::Began, b));
    input.Queue(InputEvent::Finger(5, TouchPhase::Began, c));
    Frame();
    // Capture acts at once, with no frame in between.
    input.Capture(2);
    input.Capture(7);  // no such finger: nothing changes
    EXPECT_EQ(gameFingers(), (std::vector<int>{0, 5}));
    // The game's list has shrunk to two, so index 2 is out of range although the system still
    // holds three touches.
    EXPECT_THROW(static_cast<void>(Input::GetTouch(2)), std::out_of_range);
    EXPECT_TRUE(Input::PrimaryDown());
    // Finger 0 is the primary pointer, so capturing it also takes the down and held flags away
    // from the game, even in the frame of the press.
    input.Capture(0);
    EXPECT_EQ(gameFingers(), (std::vector<int>{5}));
    EXPECT_FALSE(Input::PrimaryDown());
    EXPECT_FALSE(Input::PrimaryHeld());
    ExpectPrimary(true, false, true);  // the interface still reads every press
    EXPECT_EQ(input.TouchCount(), 3);

    // Held while the fingers move, up to and including the frame they lift in.
    input.Queue(InputEvent::Finger(2, TouchPhase::Moved, a));
    // Finger 5 gets no events from here on and serves as the touch the game must go on seeing.
    input.Queue(InputEvent::Finger(0, TouchPhase::Moved, c));
    Frame();
    EXPECT_EQ(gameFingers(), (std::vector<int>{5}));
    EXPECT_FALSE(Input::PrimaryHeld());
    input.Queue(InputEvent::Finger(2, TouchPhase::Ended, a));
    input.Queue(InputEvent::Finger(0, TouchPhase::Ended, c));
    Frame();
    EXPECT_EQ(gameFingers(), (std::vector<int>{5}));
    // The game no longer had this press, so its release must stay hidden as well, while the system
    // reports it.
    EXPECT_FALSE(Input::PrimaryUp());
    EXPECT_TRUE(input.PrimaryUp());

    // The same fingers' next presses are the game's.
    input.Queue(InputEvent::Finger(2, TouchPhase::Began, b));
    // A plain press counts as finger 0, so it shows that the capture of that finger has ended too.
    input.Queue(InputEvent::Press(a));
    Frame();
    EXPECT_FALSE(input.Captured(0));
    EXPECT_FALSE(input.Captured(2));
    // Finger 5 has stayed in the list throughout; 2 and 0 left it when they lifted and join again
    // at the end, in the order they came down.
    EXPECT_EQ(gameFingers(), (std::vector<int>{5, 2, 0}));
    EXPECT_TRUE(Input::PrimaryDown());
}

// Does not use the fixture, whose context would keep an input system alive for the whole test.
TEST(Input, ReadsNoInputWithoutAnInputSystem) {
    {
        // The inner block ends this context while the pointer and a key are still held. The zeros
        // read afterwards then show that nothing is remembered from a system that is gone.
        EngineContext context(testing_support::Only({.input = true}));
        InputSystem& system = *context.Input();
        system.Queue(InputEvent::Press({1, 1}));
        system.Queue(InputEvent::KeyDown(KeyCode::D));
        // Live events have no time of their own, so a frame at clock 0 is enough to apply them.
        system.ApplyFrame(0.0);
        // Makes sure there was input to lose; otherwise the checks below could pass without
        // proving anything.
        ASSERT_TRUE(Input::PrimaryDown());
        ASSERT_EQ(Input::AxisRaw("Horizontal"), 1.0f);
    }
    EXPECT_EQ(InputSystem::Current(), nullptr);
    EXPECT_FALSE(Input::PrimaryDown());
    EXPECT_FALSE(Input::PrimaryHeld());
    EXPECT_FALSE(Input::KeyHeld(KeyCode::D));
    EXPECT_EQ(Input::AxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(Input::TouchCount(), 0);
    // With no system the touch list counts as empty, so even index 0 throws.
    EXPECT_THROW(static_cast<void>(Input::GetTouch(0)), std::out_of_range);
}

}  // namespace
}  // namespace engine
