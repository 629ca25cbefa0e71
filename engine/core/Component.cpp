/*
 * Ties a component to its surroundings: its memory comes from BlockPool, a change of its enabled
 * flag goes to the running Engine, and its sequences run in the engine's sequence runner with this
 * component as their owner.
 */
#include "engine/core/Component.h"

#include "engine/core/BlockPool.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace engine {

Component::~Component() {
    // A component that is not listed stands in no step list, so there is nothing to clear.
    if (listed_ && Engine::Exists())
        Engine::Current().Forget(*this);
}

void* Component::operator new(size_t size) {
    return BlockPool::Allocate(size);
}

void Component::operator delete(void* block, size_t size) noexcept {
    BlockPool::Release(block, size);
}

Transform& Component::GetTransform() const {
    return owner_->GetTransform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // Before the component has woken, the flag is just stored; Engine::Wake reads it later.
    if (awoken_ && Engine::Exists())
        Engine::Current().ComponentEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && owner_->ActiveInHierarchy();
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    return Engine::Current().Sequences().Start(*this, std::move(sequence));
}

void Component::StopSequence(SequenceHandle handle) {
    Engine::Current().Sequences().Stop(handle);
}

void Component::StopAllSequences() {
    Engine::Current().Sequences().StopAll(*this);
}

}  // namespace engine
