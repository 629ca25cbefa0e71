#pragma once

#include <cstdint>

namespace engine {

/// The per-frame steps a component type overrides. The engine keeps one list per step and puts a
/// component only into the lists of the steps its type overrides, so that a step costs what uses it.
enum ComponentStep : uint8_t {
    StepStart = 1 << 0,
    StepUpdate = 1 << 1,
    StepLateUpdate = 1 << 2,
    StepPhysics = 1 << 3,
    AllComponentSteps = StepStart | StepUpdate | StepLateUpdate | StepPhysics,
    /// Not a step list: a camera renders through a temporary image only for the components on its
    /// object whose type has this bit (OnRenderImage overridden).
    StepImage = 1 << 4,
};

}  // namespace engine
