#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

template <class C>
class TypeBuilder;

/// A character's animation state, switched by named triggers ("run", "idle"). The states are named
/// in the inspector field `states`; the first is the state the animator enters when it awakes.
///
/// SetTrigger records the trigger as the last one fired. A trigger named like a state switches to that
/// state at once and is used up by it; any other trigger stays set until ResetTrigger, so that a later
/// reader (IsTriggerSet) can still see it. Setting a trigger again while it is set keeps one.
/// The current state and the last trigger are state fields, so the state dump shows them.
class Animator : public Component {
public:
    std::vector<std::string> states;

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    bool HasState(std::string_view name) const;

    /// Empty until the animator awakes with at least one state (or a trigger names one).
    const std::string& CurrentState() const { return currentState_; }
    const std::string& LastTrigger() const { return lastTrigger_; }
    /// Triggers fired since the animator was made, including repeats.
    int TriggerCount() const { return triggerCount_; }

    static void Describe(TypeBuilder<Animator>& type);

protected:
    void Awake() override;

private:
    std::string currentState_;
    std::string lastTrigger_;
    std::vector<std::string> setTriggers_;
    int triggerCount_ = 0;
};

}  // namespace engine
