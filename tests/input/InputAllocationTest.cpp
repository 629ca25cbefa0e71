/*
 * Checks that feeding input frame by frame, from a playing script and from live events together,
 * never touches the heap once the script has been parsed and started.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/AllocationCounter.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

TEST(InputAllocation, PlayingAScriptWithLiveEventsAllocatesNothingPerFrame) {
    std::string text;
    for (int second = 0; second < 10; ++second) {
        std::string at = "at " + std::to_string(second);
        text += at + ".1 press 100 200\n" + at + ".2 move 150 250\n" + at + ".3 touch 1 began 5 5\n" + at +
                ".4 keydown space\n" + at + ".5 axis Vertical 1\n" + at + ".6 touch 1 ended 9 9\n" + at +
                ".7 keyup space\n" + at + ".8 release\n" + at + ".9 axis Vertical 0\n";
    }
    InputSystem input;
    input.Play(InputScript::Parse(text, "allocation.input"));

    // Counting starts after parsing and Play, which may allocate, and ends before the expectations
    // run.
    const long before = static_cast<long>(engine::AllocationCounter::Count());
    double clock = 0.0;
    // 660 frames of 1/60 s cover 11 seconds, so the last scripted event, at 9.9, is well past by
    // the end.
    for (int frame = 0; frame < 11 * 60; ++frame) {
        input.Queue(InputEvent::Move({static_cast<float>(frame % 300), 10.0f}));
        input.Queue(InputEvent::KeyDown(KeyCode::W));
        clock += 1.0 / 60.0;
        input.ApplyFrame(clock);
    }
    const long allocations = static_cast<long>(engine::AllocationCounter::Count()) - before;

    EXPECT_TRUE(input.ScriptFinished());
    EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace engine
