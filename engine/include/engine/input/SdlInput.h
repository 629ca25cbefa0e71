#pragma once

#include "engine/input/InputSystem.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include <glm/vec2.hpp>

// SDL's event type, declared here so that only SdlInput.cpp includes SDL.
union SDL_Event;

namespace engine {

/// The SDL back end of input: turns each event that the app polls into input events queued on an
/// InputSystem. The app initialises SDL (with SDL_INIT_GAMECONTROLLER for a controller's stick) and
/// calls HandleEvent for every event it polls, before the frame that should see them.
///
/// A game controller (the first one plugged in) plays like the keyboard: its left stick feeds the axes
/// "Horizontal" and "Vertical", and two pairs of its controls stand for the two keys that games read as
/// their main action and their quick move:
///
///   | controller                  | key       |
///   |-----------------------------|-----------|
///   | A (south) or right trigger  | Space     |
///   | B (east) or left shoulder   | LeftShift |
///
/// The trigger counts as down past half of its travel and as up again below a third, so that a finger
/// resting on it does not chatter. Two controls of one key hold it until both are let go; the keyboard
/// and the controller share the key, as live and scripted input do (InputSystem). A controller that is
/// unplugged lets go of its keys and centres the stick.
///
/// The left mouse button is the primary pointer. On a touch screen fingers get small ids, the lowest
/// free one first, so the first finger down is finger 0 and also drives the primary pointer; the mouse
/// events that SDL makes up from touches are dropped so that a tap does not count twice.
///
/// A window that is hidden or loses the focus may never hear of a finger or a key let go meanwhile
/// (an unmapped X11 window loses its pointer grab, and the release goes elsewhere). So whenever the
/// window is shown, restored or focused again, or the app comes back to the foreground, every press
/// that this back end passed on and that the platform no longer reports as down (DeviceState) is let
/// go: a key goes up, a finger and the primary pointer are cancelled (a button under them is not
/// clicked). SDL itself keeps such a lost mouse release as a button still down and then drops the
/// next press as no change; the first release that comes without a press is therefore taken as the
/// tap it was, and a drag with the button down as a press where it is. A click that focuses the
/// window counts too (SDL's focus click-through is turned on).
class SdlInput {
public:
    /// What the platform reports as down right now, asked on every return of the window. The
    /// default asks SDL: the window system's own mouse buttons (not SDL's record of them, which
    /// misses a release it never saw), SDL's keyboard state and its touch devices' fingers.
    class DeviceState {
    public:
        virtual ~DeviceState() = default;
        virtual bool LeftButtonDown() const;
        /// SDL's own record of the left button, which a lost release leaves down.
        virtual bool SdlCountsLeftButtonDown() const;
        /// `sdlKey` is an SDL_Keycode.
        virtual bool KeyDown(std::int32_t sdlKey) const;
        virtual bool FingerDown(std::int64_t sdlFingerId) const;
    };

    /// `devices` (null: SDL's) must outlive this back end.
    explicit SdlInput(InputSystem& input, const DeviceState* devices = nullptr);
    /// Closes the game controller that this back end opened.
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void HandleEvent(const SDL_Event& event);

private:
    /// Notes the window's changes among the input events, for recordings, and lets go of what was
    /// lifted while the window was away.
    void HandleWindow(const SDL_Event& event);
    void HandleMouseButton(const SDL_Event& event);
    /// On the window's return: every press passed on that the platform no longer reports as down ends.
    void ReleaseLifted();
    void HandleFinger(const SDL_Event& event);
    void CancelFingers();
    void OpenController(int deviceIndex);
    void CloseController();
    /// One control of `key` (bit `control` of its holders) went down or up.
    void SetControl(std::size_t key, unsigned control, bool down);

    InputSystem& input_;
    const DeviceState* devices_;
    /// The left button's press was passed on and its release not yet.
    bool buttonDown_ = false;
    /// Set when a lost release was made up: SDL still counts the button as down until its next release.
    bool buttonStale_ = false;
    glm::vec2 pointer_{0.0f, 0.0f};
    /// The SDL keycode behind each key code that is down (0: up), by key code.
    std::array<std::int32_t, KeyCodeCount> keysDown_{};
    /// SDL's finger id behind each of our finger ids, while `fingerDown_` says the slot is taken.
    std::array<std::int64_t, InputSystem::MaxTouches> fingers_{};
    std::array<bool, InputSystem::MaxTouches> fingerDown_{};
    std::array<glm::vec2, InputSystem::MaxTouches> fingerPositions_{};
    /// The joystick instance id of the controller whose left stick drives the axes, or -1.
    std::int32_t controllerId_ = -1;
    /// The keys that the controller's buttons stand for (ControllerKeys in SdlInput.cpp), each with the
    /// set of its controls that are down.
    std::array<unsigned, 2> controlsDown_{};
};

}  // namespace engine
