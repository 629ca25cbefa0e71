#pragma once

#include <cstdint>
#include <functional>

#include "engine/anim/Easing.h"

namespace engine {

class Component;

/// What a value animation runs when it reaches its end. A lambda that captures no more than two
/// pointers is kept inside the std::function; a larger one is allocated once, when it is set.
using CompletionAction = std::function<void()>;

/// Names one value animation of the running AnimationSystem, to set it up right after starting it
/// and to query or stop it later. The setters return the handle so that they chain:
///     Tween::MoveTo(icon, target, 0.5f).SetDelay(0.1f).OnComplete([this] { AddGem(); });
/// A handle stays safe to use after its animation has ended (or when no system runs): it then does
/// nothing and reads as not running, even if the system reuses the animation's storage.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(uint32_t index, uint64_t serial) : index_(index), serial_(serial) {}

    /// Seconds of game time to wait before moving; the start value is read when the wait is over.
    /// Only an animation that has not begun takes a new delay.
    TweenHandle SetDelay(float seconds) const;
    /// Replaces the default easing (DefaultEasing).
    TweenHandle SetEase(Easing easing) const;
    /// Runs once, in the frame the animation ends, after its end value is set. Not run when the
    /// animation is stopped, replaced or ends because its object (or linked component) is gone.
    TweenHandle OnComplete(CompletionAction action) const;
    /// Ends the animation quietly, like its object's destruction does, once `component` is destroyed:
    /// for completion actions that use the component that started them.
    TweenHandle LinkTo(const Component& component) const;

    /// Waiting for its delay or moving.
    bool IsRunning() const;
    /// Ends it where it is, without its completion action.
    void Stop() const;

    uint32_t Index() const { return index_; }
    uint64_t Serial() const { return serial_; }

private:
    uint32_t index_ = 0;
    uint64_t serial_ = 0;  // 0 names nothing
};

}  // namespace engine
