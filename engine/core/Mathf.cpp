/*
 * Supplies interpolation, smoothing, angle and rotation helpers that keep no state; the velocity
 * SmoothDamp needs lives with the caller. Angles come in and go out in degrees and are radians
 * only around the trigonometric calls. Euler angles turn about z, then x, then y, and QuatToEuler
 * undoes that order. In Normalize, Slerp and LookRotation a zero-length vector leads to a zero,
 * linear or identity result instead of a division by zero.
 */
#include "engine/core/Mathf.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::Mathf {

namespace {
constexpr float NormalizeEpsilon = 1e-5f;

// fmod keeps the sign, so -30 becomes 330 after the addition. A tiny negative such as -1e-9 rounds
// up to 360 itself, which the last line turns into 0, so 360 is never returned.
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f)
        wrapped += 360.0f;
    // Also folds -0 into 0, so that dumps and labels never show "-0".
    return wrapped >= 360.0f || wrapped == 0.0f ? 0.0f : wrapped;
}
}  // namespace

glm::vec3 Normalize(glm::vec3 v) {
    float length = glm::length(v);
    return length > NormalizeEpsilon ? v / length : glm::vec3(0.0f);
}

glm::vec2 Normalize(glm::vec2 v) {
    float length = glm::length(v);
    return length > NormalizeEpsilon ? v / length : glm::vec2(0.0f);
}

float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
}

float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

int Clamp(int value, int min, int max) {
    return value < min ? min : (value > max ? max : value);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t) {
    return a + (b - a) * Clamp01(t);
}

// Also works with a above b: a = 10, b = 0, value = 7.5 gives -2.5 / -10 = 0.25.
float InverseLerp(float a, float b, float value) {
    if (a == b)
        return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta)
        return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDelta) {
    glm::vec3 delta = target - current;
    float distance = glm::length(delta);
    if (distance <= maxDelta || distance == 0.0f)
        return target;
    return current + delta / distance * maxDelta;
}

// Turns the direction at a steady rate and blends the length separately: (2, 0, 0) to (0, 4, 0) at
// t = 0.5 points 45 degrees between them with length 3.
glm::vec3 Slerp(glm::vec3 a, glm::vec3 b, float t) {
    t = Clamp01(t);
    float lengthA = glm::length(a);
    float lengthB = glm::length(b);
    if (lengthA < NormalizeEpsilon || lengthB < NormalizeEpsilon)
        return Lerp(a, b, t);
    glm::vec3 from = a / lengthA;
    glm::vec3 to = b / lengthB;
    // Rounding can push the dot product just past 1, where acos returns NaN.
    float cosine = Clamp(glm::dot(from, to), -1.0f, 1.0f);
    float angle = std::acos(cosine);
    if (angle < 1e-4f)
        return Lerp(a, b, t);
    glm::vec3 axis = glm::cross(from, to);
    if (glm::length(axis) < 1e-6f) {
        // Opposite directions: any perpendicular axis is a shortest way round.
        axis = glm::cross(from, std::abs(from.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
    }
    glm::vec3 direction = glm::angleAxis(angle * t, glm::normalize(axis)) * from;
    return direction * (lengthA + (lengthB - lengthA) * t);
}

glm::quat Slerp(glm::quat a, glm::quat b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

// Steps a critically damped spring, with a polynomial in place of exp(x). From 0 at rest towards
// 10, with smoothTime 1 and deltaTime 0.1, x = 0.2, decay is about 0.819 and temp = -2, so output
// = 10 - 12 * 0.819, about 0.17, and velocity about 3.28. The next step must be given that
// velocity back.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // The spring never carries the value past its target.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                     float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    glm::vec3 change = current - target;
    glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    glm::vec3 output = target + (change + temp) * decay;
    // A positive dot product means output lies beyond the target as seen from current, so the step
    // ends on the target at rest.
    if (glm::dot(target - current, output - target) > 0.0f) {
        output = target;
        velocity = glm::vec3(0.0f);
    }
    return output;
}

glm::quat EulerToQuat(glm::vec3 degrees) {
    glm::quat x = glm::angleAxis(degrees.x * Deg2Rad, glm::vec3(1, 0, 0));
    glm::quat y = glm::angleAxis(degrees.y * Deg2Rad, glm::vec3(0, 1, 0));
    glm::quat z = glm::angleAxis(degrees.z * Deg2Rad, glm::vec3(0, 0, 1));
    return y * x * z;
}

glm::vec3 QuatToEuler(glm::quat rotation) {
    // With R = Ry * Rx * Rz, row 1 column 2 of R is -sin(x); glm matrices are indexed [column][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    float sinX = Clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y;
    float z;
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis, so roll is taken as 0.
        z = 0.0f;
        // sinX is close to 1 or -1 here, and multiplying by it removes its sign from m[1][0].
        y = std::atan2(m[1][0] * sinX, m[0][0]);
    }
    return {WrapDegrees(x * Rad2Deg), WrapDegrees(y * Rad2Deg), WrapDegrees(z * Rad2Deg)};
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    glm::vec3 f = Normalize(forward);
    if (f == glm::vec3(0.0f))
        return glm::quat(1, 0, 0, 0);
    glm::vec3 right = glm::cross(up, f);
    // An up vector that is zero or parallel to forward gives no right axis, so an axis well away
    // from forward replaces it.
    if (glm::length(right) < 1e-6f) {
        glm::vec3 other = std::abs(f.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
        right = glm::cross(other, f);
    }
    right = glm::normalize(right);
    glm::vec3 trueUp = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

glm::quat AngleAxis(float degrees, glm::vec3 axis) {
    return glm::angleAxis(degrees * Deg2Rad, Normalize(axis));
}

float Angle(glm::quat a, glm::quat b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. Angles below
    // about 0.16 degrees then count as 0, because acos is imprecise near 1.
    float cosine = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return cosine > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(cosine) * Rad2Deg;
}

float Angle(glm::vec3 a, glm::vec3 b) {
    float denominator = glm::length(a) * glm::length(b);
    if (denominator < 1e-15f)
        return 0.0f;
    return std::acos(Clamp(glm::dot(a, b) / denominator, -1.0f, 1.0f)) * Rad2Deg;
}

// Gives the shortest signed turn: 350 to 10 wraps -340 to 20, and 10 to 350 wraps 340 and returns
// -20.
float DeltaAngle(float current, float target) {
    float delta = WrapDegrees(target - current);
    return delta > 180.0f ? delta - 360.0f : delta;
}

// The relative part serves large values, allowing 0.001 at 1000; the fixed part takes over below
// about 1, since a purely relative tolerance would vanish near zero.
bool Approximately(float a, float b) {
    return std::abs(b - a) <
           std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::epsilon() * 8);
}

}  // namespace engine::Mathf
