/*
 * Offers the calls that start and stop value animations, passing them to the current
 * AnimationSystem. Starting one needs a running system and throws without it, while stopping and
 * asking simply find nothing to do.
 */
#include "engine/anim/Tween.h"

#include <stdexcept>

#include "engine/anim/AnimationSystem.h"

namespace engine {

namespace {

AnimationSystem& System() {
    AnimationSystem* system = AnimationSystem::Current();
    if (system == nullptr)
        throw std::logic_error("a value animation was started with no AnimationSystem running");
    return *system;
}

}  // namespace

TweenHandle Tween::MoveTo(Transform& target, glm::vec3 position, float duration) {
    return System().Start(target, AnimationSystem::Property::Position, position, duration);
}

TweenHandle Tween::MoveLocalTo(Transform& target, glm::vec3 localPosition, float duration) {
    return System().Start(target, AnimationSystem::Property::LocalPosition, localPosition, duration);
}

// Start turns the angles into a quaternion, so whole turns are lost: 370 degrees about one axis
// ends facing the same way as 10.
TweenHandle Tween::RotateTo(Transform& target, glm::vec3 eulerDegrees, float duration) {
    return System().Start(target, AnimationSystem::Property::Rotation, eulerDegrees, duration);
}

TweenHandle Tween::RotateLocalTo(Transform& target, glm::vec3 eulerDegrees, float duration) {
    return System().Start(target, AnimationSystem::Property::LocalRotation, eulerDegrees, duration);
}

TweenHandle Tween::ScaleTo(Transform& target, glm::vec3 localScale, float duration) {
    return System().Start(target, AnimationSystem::Property::LocalScale, localScale, duration);
}

// Returns how many animations were stopped, waiting ones included.
int Tween::StopAll(const Transform& target) {
    AnimationSystem* system = AnimationSystem::Current();
    return system != nullptr ? system->StopAll(target) : 0;
}

// True during the delay as well, because a waiting animation already has its record.
bool Tween::IsAnimating(const Transform& target) {
    const AnimationSystem* system = AnimationSystem::Current();
    return system != nullptr && system->RunningCount(target) > 0;
}

}  // namespace engine
