#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

/// The math helpers the game relies on. Conventions of the whole project: y up, +z forward, +x right;
/// Euler angles in degrees applied about z first, then x, then y (yaw outermost), so that changing only
/// the y angle turns an object about the vertical; a positive turn about +y goes from +z towards +x.
namespace Mathf {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;

/// The unit vector along v, or zero when v is 1e-5 long or shorter (so tiny inputs never blow up).
glm::vec3 Normalize(glm::vec3 v);
glm::vec2 Normalize(glm::vec2 v);

float Clamp(float value, float min, float max);
float Clamp01(float value);
int Clamp(int value, int min, int max);
/// a + (b - a) * t with t clamped to 0..1.
float Lerp(float a, float b, float t);
glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t);
/// Where value lies between a and b, clamped to 0..1; 0 when a equals b.
float InverseLerp(float a, float b, float value);
/// current moved towards target by at most maxDelta, never past it.
float MoveTowards(float current, float target, float maxDelta);
glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDelta);
/// Spherical interpolation of directions (lengths interpolated linearly), t clamped to 0..1.
glm::vec3 Slerp(glm::vec3 a, glm::vec3 b, float t);
/// Shortest-path spherical interpolation of rotations, t clamped to 0..1.
glm::quat Slerp(glm::quat a, glm::quat b, float t);

/// Critically damped spring towards target, reaching it in about smoothTime seconds; velocity carries
/// the spring's state between calls. No speed limit. A smoothTime below 0.0001 is taken as 0.0001.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                     float deltaTime);

/// The rotation of Euler angles in degrees (z, then x, then y).
glm::quat EulerToQuat(glm::vec3 degrees);
/// Euler angles in degrees, each in [0, 360), that give the rotation back.
glm::vec3 QuatToEuler(glm::quat rotation);
/// The rotation whose forward (+z) points along forward and whose up is as close to up as it can be;
/// identity for a zero forward. When forward is parallel to up, another up is chosen.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = {0, 1, 0});
/// Rotation of angle degrees about axis.
glm::quat AngleAxis(float degrees, glm::vec3 axis);
/// Angle in degrees between two rotations.
float Angle(glm::quat a, glm::quat b);
/// Angle in degrees between two directions, 0 when either is zero.
float Angle(glm::vec3 a, glm::vec3 b);

/// Difference of two angles in degrees folded into (-180, 180].
float DeltaAngle(float current, float target);
bool Approximately(float a, float b);

}  // namespace Mathf
}  // namespace engine
