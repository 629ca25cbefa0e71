#pragma once

#include <glm/glm.hpp>

#include "engine/anim/TweenHandle.h"

namespace engine {

class Transform;

/// Starts value animations on the running AnimationSystem. Every function takes the target value (not
/// an offset) and the duration in seconds of game time, and returns a handle for the optional setup:
///     Tween::MoveTo(transform, p + glm::vec3(0, 0, 3), 0.5f);
///     Tween::MoveLocalTo(fuse, glm::vec3(0.0f), 0.45f);
///     Tween::RotateTo(transform, {0, 0, 40}, 0.5f).SetDelay(0.2f);
///     Tween::MoveTo(icon, counter, 0.5f).OnComplete([this] { AddGem(); }).LinkTo(*this);
/// The default easing is DefaultEasing (ease-out quadratic). Starting an animation replaces the one of
/// the same kind (position, rotation or scale) on the same object when the new one begins; see
/// AnimationSystem for the timing and the rules.
/// Starting one with no AnimationSystem running throws std::logic_error.
class Tween {
public:
    /// World position.
    static TweenHandle MoveTo(Transform& target, glm::vec3 position, float duration);
    /// Position relative to the parent (the world position for a root object).
    static TweenHandle MoveLocalTo(Transform& target, glm::vec3 localPosition, float duration);
    /// World rotation to Euler angles in degrees (z, then x, then y), turning the shortest way.
    static TweenHandle RotateTo(Transform& target, glm::vec3 eulerDegrees, float duration);
    /// Rotation relative to the parent to Euler angles in degrees, turning the shortest way.
    static TweenHandle RotateLocalTo(Transform& target, glm::vec3 eulerDegrees, float duration);
    /// Local scale.
    static TweenHandle ScaleTo(Transform& target, glm::vec3 localScale, float duration);

    /// Stops every animation of the object, without completion actions; returns how many ran.
    static int StopAll(const Transform& target);
    /// Whether any animation of the object is waiting for its delay or moving.
    static bool IsAnimating(const Transform& target);
};

}  // namespace engine
