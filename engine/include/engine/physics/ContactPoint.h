#pragma once

#include <glm/glm.hpp>

namespace engine {

class Collider;

/// One point where two colliders touch, as seen by one of them.
struct ContactPoint {
    /// World position, midway between the two surfaces.
    glm::vec3 point{0.0f};
    /// World unit normal pointing from the other collider towards this one (the way this one is pushed).
    glm::vec3 normal{0.0f};
    /// Distance between the surfaces along the normal; negative while they overlap.
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

}  // namespace engine
