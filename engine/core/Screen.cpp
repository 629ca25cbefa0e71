/*
 * Holds one process-wide screen size, 720 by 1280 until SetSize replaces it with the given
 * numbers.
 */
#include "engine/core/Screen.h"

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

}  // namespace engine
