/*
 * Times the two halves of scripted input: turning a long text into an InputScript, and feeding
 * that script to an InputSystem frame by frame. Both benchmarks build the same 600-second text
 * from a table of one second's events, so their figures concern the same input. The first parses
 * inside its measured loop, the second once before it.
 */
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

namespace {

/// Ten minutes of a busy player, every second: a drag, two more fingers, the space bar and an axis.
std::string LongScript() {
    // Hundredths of a second into each second, in time order.
    static constexpr std::pair<int, const char*> second[] = {
        {5, "press 360 900"},
        {10, "move 367 900"},
        {15, "touch 1 began 100 100"},
        {20, "move 374 900"},
        {25, "touch 2 began 600 100"},
        {30, "move 381 900"},
        {35, "touch 1 moved 120 110"},
        {40, "move 388 900"},
        {45, "keydown space"},
        {50, "move 395 900"},
        {55, "axis Horizontal -1"},
        {60, "move 402 900"},
        {65, "touch 2 cancelled 600 100"},
        {70, "move 409 900"},
        {75, "touch 1 ended 130 120"},
        {80, "move 416 900"},
        {85, "keyup space"},
        {90, "axis Horizontal 0"},
        {95, "release"},
    };
    std::string text;
    for (int s = 0; s < 600; ++s) {
        for (const auto& [hundredths, event] : second) {
            // Hundredths below 10 need the padding zero: 5 has to become "at 0.05", as "at 0.5"
            // would put the press after the events that follow it.
            text += "at " + std::to_string(s) + "." + (hundredths < 10 ? "0" : "") +
                    std::to_string(hundredths) + " " + event + "\n";
        }
    }
    return text;
}

void BM_ParseLongScript(benchmark::State& state) {
    const std::string text = LongScript();
    for (auto _ : state) {
        engine::InputScript script = engine::InputScript::Parse(text, "bench.input");
        benchmark::DoNotOptimize(script.Events().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseLongScript)->Unit(benchmark::kMillisecond);

/// Per-frame cost of input playback at 60 frames per second over the whole script.
void BM_PlayLongScript(benchmark::State& state) {
    const engine::InputScript script = engine::InputScript::Parse(LongScript(), "bench.input");
    constexpr int Frames = 600 * 60;
    for (auto _ : state) {
        // Each iteration needs a new system because its clock starts again from zero; the pauses
        // keep making it and loading the script out of the time.
        state.PauseTiming();
        engine::InputSystem input;
        input.Play(script);
        state.ResumeTiming();
        double clock = 0.0;
        for (int frame = 0; frame < Frames; ++frame) {
            // The clock moves before the frame is applied, so the frames run from 1/60 s to about
            // 600 s, past the last release at 599.95 s.
            clock += 1.0 / 60.0;
            input.ApplyFrame(clock);
            benchmark::DoNotOptimize(input.TouchCount());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * Frames);
}
BENCHMARK(BM_PlayLongScript)->Unit(benchmark::kMillisecond);

}  // namespace
