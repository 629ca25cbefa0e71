/*
 * Keeps the screen size and works out the part of a screen that its insets leave free.
 */
#include "engine/core/Screen.h"

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {
int screenWidth = 720;
int screenHeight = 1280;
}  // namespace

int Screen::Width() {
    return screenWidth;
}
int Screen::Height() {
    return screenHeight;
}

void Screen::SetSize(int width, int height) {
    screenWidth = width;
    screenHeight = height;
}

// Gives left, bottom, width and height, measured from the bottom-left corner: 1080 by 2400 with
// 100 at the top and 50 at the bottom gives (0, 50, 1080, 2250). All zeros means no insets, or
// insets that leave no room; negative ones count as zero.
glm::vec4 Screen::SafeAreaWithin(int width, int height, int left, int top, int right, int bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::max(right, 0);
    bottom = std::max(bottom, 0);
    // In 64 bits: two insets near INT_MAX must not wrap into a plausible width.
    const std::int64_t safeWidth = std::int64_t{width} - left - right;
    const std::int64_t safeHeight = std::int64_t{height} - top - bottom;
    if ((left | top | right | bottom) == 0 || safeWidth <= 0 || safeHeight <= 0)
        return glm::vec4(0.0f);
    return {static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(safeWidth),
            static_cast<float>(safeHeight)};
}

}  // namespace engine
