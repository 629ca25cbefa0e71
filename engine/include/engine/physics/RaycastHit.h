#pragma once

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;

/// What a ray cast hit first.
struct RaycastHit {
    glm::vec3 point{0.0f};
    /// World unit normal of the surface at the point.
    glm::vec3 normal{0.0f};
    /// From the ray's origin to the point.
    float distance = 0.0f;
    Collider* collider = nullptr;
    /// The hit collider's rigid body (its own or a parent's), or nullptr.
    Rigidbody* rigidbody = nullptr;
};

}  // namespace engine
