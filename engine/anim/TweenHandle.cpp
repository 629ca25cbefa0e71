/*
 * Passes settings and questions about one animation to the current AnimationSystem by its handle.
 * With no system, or once the animation has ended, the setters do nothing and still return the
 * handle, so calls can be chained.
 */
#include "engine/anim/TweenHandle.h"

#include <utility>

#include "engine/anim/AnimationSystem.h"

namespace engine {

// Has an effect only until the animation begins.
TweenHandle TweenHandle::SetDelay(float seconds) const {
    if (AnimationSystem* system = AnimationSystem::Current())
        system->SetDelay(*this, seconds);
    return *this;
}

TweenHandle TweenHandle::SetEase(Easing easing) const {
    if (AnimationSystem* system = AnimationSystem::Current())
        system->SetEase(*this, easing);
    return *this;
}

TweenHandle TweenHandle::OnComplete(CompletionAction action) const {
    if (AnimationSystem* system = AnimationSystem::Current())
        system->SetOnComplete(*this, std::move(action));
    return *this;
}

TweenHandle TweenHandle::LinkTo(const Component& component) const {
    if (AnimationSystem* system = AnimationSystem::Current())
        system->SetLink(*this, component);
    return *this;
}

bool TweenHandle::IsRunning() const {
    const AnimationSystem* system = AnimationSystem::Current();
    return system != nullptr && system->IsRunning(*this);
}

// Ends the animation where it is, without its completion action.
void TweenHandle::Stop() const {
    if (AnimationSystem* system = AnimationSystem::Current())
        system->Stop(*this);
}

}  // namespace engine
