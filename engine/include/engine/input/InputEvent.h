#pragma once

#include "engine/input/InputAxis.h"
#include "engine/input/KeyCode.h"
#include "engine/input/TouchPhase.h"

#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

/// One thing that happened to the input devices, queued by the platform layer or played from an
/// input script and applied at the start of the next frame. Positions are pixels counted from the
/// top-left of the window, as operating systems report them; the input system turns them into
/// screen space (origin bottom-left, y up) when it applies the event.
struct InputEvent {
    enum class Kind {
        PointerDown,     ///< primary button (or first finger) down at `position`
        PointerMove,     ///< the pointer is now at `position`
        PointerUp,       ///< primary button up where the pointer is
        Touch,           ///< finger `fingerId` is in `phase` at `position`
        KeyDown,         ///< `key` went down
        KeyUp,           ///< `key` went up
        Axis,            ///< a scripted `value` for `axis`, held until the next one
        ControllerAxis,  ///< a game controller's left stick now reads `value` on `axis`
        Quit,            ///< the user or the script asked the app to close
        Window,          ///< the window changed (`window`); a note for recordings, it changes no input
    };

    /// What happened to the window; the platform pauses the game for it, input only notes it.
    enum class WindowChange { Hidden, Shown, Minimised, Restored, FocusLost, FocusGained };

    Kind kind = Kind::Quit;
    glm::vec2 position{0.0f, 0.0f};
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    KeyCode key = KeyCode::None;
    InputAxis axis = InputAxis::Horizontal;
    float value = 0.0f;
    WindowChange window = WindowChange::Shown;

    static InputEvent Press(glm::vec2 topLeftPixels) {
        return {.kind = Kind::PointerDown, .position = topLeftPixels};
    }
    static InputEvent Move(glm::vec2 topLeftPixels) {
        return {.kind = Kind::PointerMove, .position = topLeftPixels};
    }
    static InputEvent Release() { return {.kind = Kind::PointerUp}; }
    static InputEvent Finger(int finger, TouchPhase touchPhase, glm::vec2 topLeftPixels) {
        return {.kind = Kind::Touch, .position = topLeftPixels, .fingerId = finger, .phase = touchPhase};
    }
    static InputEvent KeyDown(KeyCode code) { return {.kind = Kind::KeyDown, .key = code}; }
    static InputEvent KeyUp(KeyCode code) { return {.kind = Kind::KeyUp, .key = code}; }
    static InputEvent ScriptedAxis(InputAxis which, float amount) {
        return {.kind = Kind::Axis, .axis = which, .value = amount};
    }
    static InputEvent Stick(InputAxis which, float amount) {
        return {.kind = Kind::ControllerAxis, .axis = which, .value = amount};
    }
    static InputEvent QuitRequest() { return {.kind = Kind::Quit}; }
    static InputEvent WindowNote(WindowChange change) { return {.kind = Kind::Window, .window = change}; }
};

/// The names of window changes in input scripts: "hidden", "shown", "minimised", "restored",
/// "focus-lost", "focus-gained".
std::string_view WindowChangeName(InputEvent::WindowChange change);
std::optional<InputEvent::WindowChange> WindowChangeFromName(std::string_view name);

}  // namespace engine
