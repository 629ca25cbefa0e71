#pragma once

#include <cstdint>

namespace engine {

/// The game's clocks. Gameplay reads time only from here, never from the wall clock: the frame loop
/// advances these values once per frame from the frame time it is given.
class Time {
public:
    /// How far short of a moment the game clock may be and still count as having reached it: rounding
    /// of a fixed frame time must not cost a frame (21 frames of 1/60 s end a wait of 0.35 s). Timed
    /// sequences, value animations and the physics step all use it.
    static constexpr double ClockTolerance = 1e-6;

    /// Seconds of game time since the previous frame (scaled by the time scale).
    static float DeltaTime();
    /// The fixed physics step, 0.02 s.
    static float FixedDeltaTime();
    /// Seconds of game time since the game started (scaled); the clock that waits count.
    static double GameClock();
    /// Seconds since the game started, not affected by the time scale.
    static double UnscaledTime();
    /// Seconds since the previous frame, not affected by the time scale.
    static float UnscaledDeltaTime();
    /// Frames begun since the game started: 1 during the first frame, 0 before it.
    static uint64_t FrameCount();

    static float TimeScale();
    static void SetTimeScale(float scale);

    /// The frame rate the game asks for; the windowed loop paces frames to it (0: as fast as vsync allows).
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
};

}  // namespace engine
