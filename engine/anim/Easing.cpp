/*
 * Maps the progress of an animation to its eased share of the way, clamping the input to 0 to 1
 * first.
 */
#include "engine/anim/Easing.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

float ApplyEasing(Easing easing, float t) {
    t = Mathf::Clamp01(t);
    const float u = 1.0f - t;
    switch (easing) {
        case Easing::Linear:
            return t;
        case Easing::InQuad:
            return t * t;
        case Easing::OutQuad:
            return 1.0f - u * u;
        // The halves meet at 0.5, where both give 0.5. At t = 0.75, u is 0.25 and the result is 1
        // - 2 * 0.0625 = 0.875.
        case Easing::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
        case Easing::InCubic:
            return t * t * t;
        case Easing::OutCubic:
            return 1.0f - u * u * u;
        case Easing::InOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
        case Easing::InOutSine:
            return 0.5f - 0.5f * std::cos(Mathf::Pi * t);
    }
    return t;
}

}  // namespace engine
