#pragma once

#include <glm/glm.hpp>

namespace game {

/// The frame of a tube at one point of its polyline: the unit direction of the line there, and the
/// first cross axis of the tube's ring, perpendicular to it.
struct PathVertex {
    glm::vec3 tangent{0.0f};
    glm::vec3 normal{0.0f};
};

}  // namespace game
