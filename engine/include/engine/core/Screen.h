#pragma once

#include <glm/vec4.hpp>

namespace engine {

/// The size of the drawn image in pixels (the window's drawable size, or the headless target's).
/// Screen space has its origin at the bottom-left with y up.
class Screen {
public:
    static int Width();
    static int Height();
    /// Set by the platform layer when the window or the headless target is created or resized.
    static void SetSize(int width, int height);

    /// The part of a width x height image that a phone's insets leave (the pixels a notch, rounded
    /// corners or the system bars cover at each side, as the platform reports them), as (x, y, width,
    /// height) in screen space, from the bottom-left. Empty (all 0), which means the whole image, when
    /// the insets cover nothing or leave nothing; a negative inset counts as 0.
    static glm::vec4 SafeAreaWithin(int width, int height, int left, int top, int right, int bottom);
};

}  // namespace engine
