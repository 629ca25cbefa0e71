#pragma once

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

/// What the game reads of the player's input in the current frame. The values change only at the start
/// of a frame, so every step of a frame sees the same input. Without an InputSystem every query reads
/// as no input at all.
///
/// A press that began over an interactable element of the interface (a button) is the interface's:
/// the primary button and touch queries here do not see it at all, from its down to its up, wherever
/// it moves (InputSystem documents the hold). A press that began elsewhere is seen whole, even over
/// a button. The pointer's position, keys and axes are no presses and are always reported.
class Input {
public:
    /// The primary button (the left mouse button, or the first finger on a touch screen) went down in
    /// this frame.
    static bool PrimaryDown();
    /// The primary button went up in this frame. A press and a release within one frame report both.
    static bool PrimaryUp();
    /// The primary button is down after this frame's events.
    static bool PrimaryHeld();
    /// Where the mouse or the first finger is, in pixels in screen space (origin bottom-left, y up);
    /// after a release it stays where the pointer was last.
    static glm::vec2 PointerPosition();

    /// Fingers on the screen in this frame, including those that lifted in it. The primary button
    /// held with a mouse counts as finger 0. A finger other than 0 that goes down and lifts within
    /// one frame is reported as Began in that frame and as Ended (or Cancelled) in the next one.
    static int TouchCount();
    /// The touch at `index`, in the order the fingers went down; throws std::out_of_range unless
    /// 0 <= index < TouchCount().
    static Touch GetTouch(int index);

    /// The key is down after this frame's events.
    static bool KeyHeld(KeyCode key);
    /// The key went down in this frame.
    static bool KeyPressed(KeyCode key);
    /// The key went up in this frame.
    static bool KeyReleased(KeyCode key);

    /// The raw value of the axis "Horizontal" or "Vertical", from -1 to 1: -1, 0 or 1 from the arrow
    /// keys and WASD, in between from a game controller's left stick. Any other name is an error,
    /// logged the first time that name is asked for, and reads 0.
    static float AxisRaw(std::string_view axisName);
};

}  // namespace engine
