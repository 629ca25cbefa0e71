#pragma once

#include "engine/input/TouchPhase.h"

#include <glm/vec2.hpp>

namespace engine {

/// One finger on the screen, as the game reads it in a frame.
struct Touch {
    /// Stable for the life of the touch. Finger 0 is the primary pointer: a mouse press is finger 0,
    /// and on a touch screen the first finger down is.
    int fingerId = 0;
    /// Pixels in screen space: origin at the bottom-left, y up.
    glm::vec2 position{0.0f, 0.0f};
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
