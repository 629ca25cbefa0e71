#pragma once

#ifndef FUSE_ENGINE_INTERNALS
#error "an engine internal: include the public headers of engine/include/engine/ instead"
#endif

#include <array>
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/physics/Physics.h"

namespace engine::detail {

/// Gravity and the layer collision matrix behind Physics' settings. The engine context keeps one: like
/// the project settings they stand for, they survive scene loads, and a new context starts from these.
struct PhysicsSettings {
    PhysicsSettings() { masks.fill(Physics::AllLayers); }
    std::array<uint32_t, Physics::LayerCount> masks;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    uint32_t version = 1;
};

}  // namespace engine::detail
