/*
 * Checks that the text an InputRecorder writes can be parsed by InputScript and played back
 * without loss. One test feeds events straight to the recorder and compares each parsed event with
 * its source. The other attaches the recorder to an InputSystem, runs live events and a script
 * through it, then plays the text into a second InputSystem and compares what each frame looked
 * like. Both pass the recording through a string stream.
 */
#include "engine/input/InputRecorder.h"

#include "engine/core/Screen.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

using Change = InputEvent::WindowChange;

// Compares field by field, so that a failure names the field that was lost.
void ExpectSameEvent(const InputEvent& read, const InputEvent& written) {
    EXPECT_EQ(read.kind, written.kind);
    EXPECT_EQ(read.position, written.position);  // bit for bit: a replay must press the same pixel
    EXPECT_EQ(read.fingerId, written.fingerId);
    EXPECT_EQ(read.phase, written.phase);
    EXPECT_EQ(read.key, written.key);
    EXPECT_EQ(read.axis, written.axis);
    EXPECT_EQ(read.value, written.value);
    EXPECT_EQ(read.window, written.window);
}

TEST(InputRecorder, EveryEventReadsBackAsItWasTaken) {
    // The numbers need all their digits: at six significant digits 1279.9999 would be written as
    // 1280 and 360.33334 as 360.333, and the exact comparison would fail.
    const std::vector<InputEvent> taken = {
        InputEvent::Press({360.33334f, 1279.9999f}),
        InputEvent::Move({0.1f, 7e-3f}),
        InputEvent::Release(),
        InputEvent::Finger(3, TouchPhase::Cancelled, {12.5f, 3.0f}),
        InputEvent::Finger(0, TouchPhase::Stationary, {1.0f, 2.0f}),
        InputEvent::KeyDown(KeyCode::Escape),
        InputEvent::KeyUp(KeyCode::A),
        InputEvent::KeyDown(KeyCode::Digit7),
        InputEvent::KeyDown(KeyCode::LeftShift),
        InputEvent::ScriptedAxis(InputAxis::Vertical, -0.333333f),
        InputEvent::Stick(InputAxis::Horizontal, 0.70710677f),
        InputEvent::WindowNote(Change::Hidden),
        InputEvent::WindowNote(Change::Shown),
        InputEvent::WindowNote(Change::Minimised),
        InputEvent::WindowNote(Change::Restored),
        InputEvent::WindowNote(Change::FocusLost),
        InputEvent::WindowNote(Change::FocusGained),
        InputEvent::QuitRequest(),
    };
    std::ostringstream text;
    {
        InputRecorder recorder(text);
        // A line break inside the comment: the second line needs its own "#", or the parser would
        // take it for a command.
        recorder.Comment("two lines\nof comment");
        // Written before its events, which the parser then assigns to this frame, index 0.
        recorder.Frame(0.1, 0.1f);
        for (const InputEvent& event : taken)
            recorder.Event(0.1, event);
        recorder.Frame(0.1234567, 0.0234567f);
    }
    SCOPED_TRACE(text.str());
    InputScript script = InputScript::Parse(text.str(), "recording");
    ASSERT_EQ(script.FrameTimes().size(), 2u);
    EXPECT_EQ(script.FrameTimes()[0], 0.1f);
    EXPECT_EQ(script.FrameTimes()[1], 0.0234567f);
    ASSERT_EQ(script.Events().size(), taken.size());
    for (std::size_t i = 0; i < taken.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        ExpectSameEvent(script.Events()[i].event, taken[i]);
        EXPECT_EQ(script.Events()[i].frame, 0);
        EXPECT_DOUBLE_EQ(script.Events()[i].time, 0.1);
    }
    // Searching backwards from position 0 makes this a test of how the text begins.
    EXPECT_EQ(text.str().rfind("# two lines\n# of comment\nat 0.1 frame 0.1\n", 0), 0u);
    EXPECT_NE(text.str().find("at 0.123457 frame 0.0234567\n"), std::string::npos)
        << "the clock is written to the microsecond, the frame time exactly";
}

/// What a frame of input looked like to the game.
struct Seen {
    bool down, up, held;
    glm::vec2 pointer;
    bool space;
    bool operator==(const Seen&) const = default;
};

// Takes a snapshot after ApplyFrame, so that live and replayed frames can be compared as whole
// values.
Seen Look(const InputSystem& input) {
    return {input.PrimaryDown(), input.PrimaryUp(), input.PrimaryHeld(), input.PointerPosition(),
            input.KeyHeld(KeyCode::Space)};
}

// Frames paused by the player do not advance the clock, so several frames share one time: played by
// game time, a tap on a resume button in the fifth of them would land in the first.
TEST(InputRecorder, ARecordingReplaysFrameForFrameAtTheRecordedFrameTimes) {
    // The screen size is shared state, so the old one is put back at the end. The fixed height
    // matters for the pointer, whose y depends on it.
    const int savedWidth = Screen::Width();
    const int savedHeight = Screen::Height();
    Screen::SetSize(720, 1280);
    struct Step {
        float frameTime;
        std::vector<InputEvent> live;
    };
    const std::vector<Step> steps = {
        {0.0170f, {}},
        {0.0330f, {InputEvent::Press({100.5f, 200.25f})}},
        {0.0161f, {InputEvent::Move({120.0f, 200.0f}), InputEvent::KeyDown(KeyCode::Space)}},
        {0.0f, {InputEvent::Release()}},  // paused: the clock stands
        {0.0f, {}},
        {0.0f, {InputEvent::Press({300.0f, 400.0f}), InputEvent::Release()}},
        {0.0f, {InputEvent::WindowNote(Change::FocusLost), InputEvent::WindowNote(Change::FocusGained)}},
        {0.1f, {InputEvent::Press({310.0f, 410.0f}), InputEvent::KeyUp(KeyCode::Space)}},
        {0.02f, {}},
    };
    std::ostringstream text;
    std::vector<Seen> live;
    {
        InputSystem input;
        InputRecorder recorder(text);
        input.Record(&recorder);
        // A script playing under the recording is recorded too, where it applied.
        input.Play(InputScript::Parse("at 0.06 move 50 60\n", "under.input"));
        // After three frames the clock is 0.017 + 0.033 + 0.0161 = 0.0661 s, so the script's move
        // at 0.06 falls in frame 2, and the four paused frames all stay at 0.0661.
        double clock = 0.0;
        for (const Step& step : steps) {
            for (const InputEvent& event : step.live)
                input.Queue(event);
            clock += step.frameTime;
            input.ApplyFrame(clock, step.frameTime);
            live.push_back(Look(input));
        }
        // The recorder is declared after the input and so destroyed before it; detaching keeps the
        // input from holding a pointer to a dead object.
        input.Record(nullptr);
    }
    SCOPED_TRACE(text.str());

    InputSystem replay;
    replay.Play(InputScript::Parse(text.str(), "recording"));
    EXPECT_EQ(replay.ScriptFrameCount(), steps.size());
    double clock = 0.0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        // Asked before ApplyFrame, because it gives the length of the frame about to be played.
        std::optional<float> frameTime = replay.ScriptFrameTime();
        ASSERT_TRUE(frameTime.has_value());
        EXPECT_EQ(*frameTime, steps[i].frameTime);
        // Adds up the same floats in the same order as the live run, so both clocks agree exactly.
        clock += *frameTime;
        replay.ApplyFrame(clock, *frameTime);
        EXPECT_EQ(Look(replay), live[i]);
    }
    EXPECT_FALSE(replay.ScriptFrameTime().has_value()) << "the recorded frames are used up";
    EXPECT_TRUE(replay.ScriptFinished());
    // The script's y counts from the top and the pointer's from the bottom: 1280 - 60 = 1220. The
    // script's move also wins over the live move to (120, 200) queued for the same frame.
    EXPECT_EQ(live[2].pointer, glm::vec2(50.0f, 1280.0f - 60.0f)) << "the script's move was taken live";
    Screen::SetSize(savedWidth, savedHeight);
}

}  // namespace
}  // namespace engine
