/*
 * Computes easing curves as pure functions of t, most of them clamping it first; the two-sided
 * ones join a slow start and a slow end at t = 0.5.
 */
#include "game/arena/Ease.h"

#include <cmath>

namespace game {

namespace {

float Clamp01(float t) {
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

constexpr float TwoPiThirds = 2.0943952f;

}  // namespace

float Ease::Cubic::In(float t) {
    const float c = Clamp01(t);
    return c * c * c;
}

float Ease::Cubic::Out(float t) {
    const float u = 1.0f - Clamp01(t);
    return 1.0f - u * u * u;
}

// The second half mirrors the first: 0.25 gives 0.0625 and 0.75 gives 0.9375, and both branches
// reach 0.5 in the middle.
float Ease::Cubic::InOut(float t) {
    const float c = Clamp01(t);
    if (c < 0.5f)
        return 4.0f * c * c * c;
    const float u = 2.0f - 2.0f * c;
    return 1.0f - 0.5f * u * u * u;
}

float Ease::Cubic::Ease(float t, EaseDirection direction) {
    switch (direction) {
        case EaseDirection::EaseIn:
            return In(t);
        case EaseDirection::EaseOut:
            return Out(t);
        case EaseDirection::EaseInOut:
            return InOut(t);
    }
    return t;
}

float Ease::Circular::In(float t) {
    const float c = Clamp01(t);
    return 1.0f - std::sqrt(1.0f - c * c);
}

float Ease::Circular::Out(float t) {
    const float u = Clamp01(t) - 1.0f;
    return std::sqrt(1.0f - u * u);
}

float Ease::Circular::InOut(float t) {
    if (t < 0.5f) {
        const float u = 2.0f * t;
        return 0.5f * (1.0f - std::sqrt(1.0f - u * u));
    }
    const float u = 2.0f - 2.0f * t;
    return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
}

// The 0.75 shift makes the sine -1 at t = 0, which cancels the + 1, so the curve starts at 0.
float Ease::Elastic::Out(float t) {
    const float c = Clamp01(t);
    return std::pow(2.0f, -10.0f * c) * std::sin((10.0f * c - 0.75f) * TwoPiThirds) + 1.0f;
}

}  // namespace game
