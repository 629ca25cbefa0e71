/*
 * Holds a current state chosen by name and a list of set triggers. A trigger that names a listed
 * state switches to it at once and is not kept; any other stays set until ResetTrigger removes it.
 * Awake starts in the first listed state if none is current yet.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/core/TypeBuilder.h"

namespace engine {

void Animator::Describe(TypeBuilder<Animator>& type) {
    type.Field("states", &Animator::states);
    type.State("currentState", &Animator::currentState_);
    type.State("lastTrigger", &Animator::lastTrigger_);
    type.State("triggerCount", &Animator::triggerCount_);
}

void Animator::Awake() {
    if (currentState_.empty() && !states.empty())
        currentState_ = states.front();
}

bool Animator::HasState(std::string_view name) const {
    return std::find(states.begin(), states.end(), name) != states.end();
}

void Animator::SetTrigger(std::string_view name) {
    lastTrigger_.assign(name);
    ++triggerCount_;
    if (HasState(name)) {
        currentState_.assign(name);
        ResetTrigger(name);
        return;
    }
    // A name is listed once at most, so the single erase in ResetTrigger is enough to clear it.
    if (!IsTriggerSet(name))
        setTriggers_.emplace_back(name);
}

void Animator::ResetTrigger(std::string_view name) {
    auto it = std::find(setTriggers_.begin(), setTriggers_.end(), name);
    if (it != setTriggers_.end())
        setTriggers_.erase(it);
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return std::find(setTriggers_.begin(), setTriggers_.end(), name) != setTriggers_.end();
}

}  // namespace engine
