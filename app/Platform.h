#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <glm/vec4.hpp>

namespace engine {
class InputSystem;
}

/// The executable's window and event pump. Headless there is no window and no live input; the frame
/// time then comes from --dt. SDL is included only in Platform.cpp.
///
/// The window's life goes into engine::RunState: hidden, minimised or unfocused, or sent to the
/// background by the phone, the game is paused (asleep) until the window comes back; an uncovered
/// window asks a paused game for one drawing.
class Platform {
public:
    /// How frames are paced in a window: by the swap waiting for the display (vsync), or by sleeping
    /// to the target rate where the swap does not wait. Headless frames are not paced.
    enum class Pacing { Unpaced, Vsync, Sleep };

    /// True when SDL's video driver starts and sees a display (X11, Wayland, a phone's screen...); the
    /// game then makes a window. SDL's fall-backs that show nothing ("offscreen", "dummy") are no
    /// display. `why` gets the reason when there is none.
    static bool HasDisplay(std::string& why);
    /// The folder for saved progress (DataFolder::Choose): --save-dir; else the XDG folder of earlier
    /// versions when it exists; else SDL's preference folder (SDL_GetPrefPath; on Linux the same
    /// XDG place). Empty when none is found. On a desktop with neither HOME nor XDG_DATA_HOME set,
    /// SDL is asked with the home that the password database gives.
    static std::filesystem::path DataFolder(const std::filesystem::path& saveDir);

    Platform(engine::InputSystem& input, bool headless);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    /// Starts SDL's event and controller subsystems for a windowed run (the graphics context makes the
    /// window and must be current: its swap interval chooses the pacing); throws std::runtime_error.
    void StartEvents();
    /// Hands the events since the last call to input and RunState; false once the window was closed.
    bool PumpEvents();
    /// Seconds of wall-clock time since the previous call: the frame time of a windowed run.
    float MeasureFrameTime();
    /// --safe-insets: pixels at the top and the bottom that stand in for a phone's notch and gesture
    /// bar (none: the platform's own).
    void SetSafeInsets(int top, int bottom);
    /// The part of the window that no notch, rounded corner or system bar covers, (x, y, width,
    /// height) in drawable pixels from the bottom-left; empty for the whole window. SDL 2.26 reports no
    /// insets, so on Android our activity reads them from the window and hands them over through JNI
    /// (GameActivity.nativeSetSafeInsets); a desktop has none, and --safe-insets stands in for a
    /// phone's notch there.
    glm::vec4 SafeArea() const;
    /// Between two frames: waits as the run's state asks (engine::RunState). A paused (asleep) game or
    /// a still screen sleeps until an event arrives, and the time slept does not count into the next
    /// frame time; a screen that waits for the player (the runner before its first press) runs at
    /// WaitingFrameRate, and at once on input; play is paced to `targetFrameRate` (60 when it is 0):
    /// by the swap under vsync, else by sleeping out the rest of the frame. Under vsync, frames that
    /// keep coming back in under half a display refresh show that the swap does not wait: the pacing
    /// turns to Sleep. Returns at once headless.
    void AwaitNextFrame(int targetFrameRate);
    /// A screen that waits for the player runs at this rate in a window: what little moves on it
    /// (spinning pickups) steps visibly, but nobody is playing yet.
    static constexpr int WaitingFrameRate = 15;
    Pacing CurrentPacing() const;
    static const char* PacingName(Pacing pacing);

private:
    /// Sleeps until an event arrives; the time slept does not count into the next frame time.
    void SleepUntilEvent();
    /// Sleeps until an event arrives or `seconds` have passed (none when not positive); the frame
    /// time goes on counting.
    void WaitForEvents(double seconds);
    /// Seconds since the last MeasureFrameTime.
    double SinceFrameStart() const;
    /// Sleeps out the rest of the frame when the pacing is Sleep; with vsync the swap has waited.
    void PaceFrame(int targetFrameRate);

    struct State;
    std::unique_ptr<State> state_;
};
