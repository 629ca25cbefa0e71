#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/ComponentStep.h"

namespace engine {

// Component befriends this inspector, so an inherited hook can be named through C here: a hook named
// through C is a pointer to its most-derived declaration, whose class is Component only when nobody
// overrides it. An override is C's own (or a base's) protected or private member, which cannot be
// named from here: that counts as overridden too.
// A member name cannot be parenthesised: hook stands bare after C::.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define ENGINE_STEP_BIT(hook, bit, ...)                                                      \
    if constexpr (requires { &C::hook; }) {                                                  \
        if constexpr (!std::is_same_v<decltype(&C::hook), void (Component::*)(__VA_ARGS__)>) \
            mask |= (bit);                                                                   \
    } else {                                                                                 \
        mask |= (bit);                                                                       \
    }
// NOLINTEND(bugprone-macro-parentheses)

struct StepInspector {
    template <class C>
    static constexpr uint8_t Mask() {
        uint8_t mask = 0;
        ENGINE_STEP_BIT(Start, StepStart)
        ENGINE_STEP_BIT(Update, StepUpdate)
        ENGINE_STEP_BIT(LateUpdate, StepLateUpdate)
        ENGINE_STEP_BIT(PhysicsStep, StepPhysics)
        ENGINE_STEP_BIT(OnRenderImage, StepImage, RenderTexture&, RenderTexture&)
        return mask;
    }
};

#undef ENGINE_STEP_BIT

/// The steps component type C overrides, worked out when the type is compiled.
template <class C>
constexpr uint8_t StepsOverriddenBy() {
    static_assert(std::is_base_of_v<Component, C>);
    return StepInspector::Mask<C>();
}

}  // namespace engine
