#pragma once

namespace engine {

/// The size of the drawn image in pixels (the window's drawable size, or the headless target's).
/// Screen space has its origin at the bottom-left with y up.
class Screen {
public:
    static int Width();
    static int Height();
    /// Set by the platform layer when the window or the headless target is created or resized.
    static void SetSize(int width, int height);
};

}  // namespace engine
