#pragma once

#include <cstdint>

namespace engine {

/// The curve a value animation follows from its start (0) to its end (1).
/// Players expect a tween to start briskly and settle into place, so OutQuad is the default of every
/// value animation: 1 - (1 - t)^2, half way there at about 29 % of the duration.
enum class Easing : uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InOutSine,
};

inline constexpr Easing DefaultEasing = Easing::OutQuad;

/// The eased progress for t in 0..1 (t is clamped); every curve gives exactly 0 at 0 and 1 at 1.
float ApplyEasing(Easing easing, float t);

}  // namespace engine
