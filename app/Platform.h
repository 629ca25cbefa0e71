#pragma once

#include <memory>

#include <glm/vec4.hpp>

namespace engine {
class InputSystem;
}

/// The executable's window and event pump. Headless there is no window and no live input; the frame
/// time then comes from --dt. SDL is included only in Platform.cpp.
class Platform {
public:
    /// True when a display server is reachable (X11 or Wayland).
    static bool HasDisplay();

    Platform(engine::InputSystem& input, bool headless);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    /// Starts SDL's event and controller subsystems for a windowed run (the graphics context makes the
    /// window); throws std::runtime_error.
    void StartEvents();
    /// Hands the events since the last call to input; false once the window was closed.
    bool PumpEvents();
    /// Seconds of wall-clock time since the previous call: the frame time of a windowed run.
    float MeasureFrameTime();
    /// The part of the window that no notch, rounded corner or system bar covers, (x, y, width,
    /// height) in drawable pixels from the bottom-left; empty for the whole window. SDL 2.26 reports no
    /// insets on the platforms this builds for, so the whole window is safe there.
    glm::vec4 SafeArea() const;
    /// Waits out the rest of the frame when a target frame rate is set and vsync did not pace it.
    void PaceFrame(int targetFrameRate);

private:
    struct State;
    std::unique_ptr<State> state_;
};
