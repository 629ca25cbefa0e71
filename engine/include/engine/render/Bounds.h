/*
 * Keeps a box as centre and half-size, deriving its corners on request and growing through them.
 */
#pragma once

#include <glm/glm.hpp>

namespace engine {

/// An axis-aligned box by its centre and its half-size on each axis.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    static Bounds FromMinMax(glm::vec3 min, glm::vec3 max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }
    glm::vec3 Min() const { return center - extents; }
    glm::vec3 Max() const { return center + extents; }
    glm::vec3 Size() const { return extents * 2.0f; }
    // A default box is the point at the origin, so adding (4, 0, 0) gives centre and extents (2,
    // 0, 0).
    void Encapsulate(glm::vec3 point) { *this = FromMinMax(glm::min(Min(), point), glm::max(Max(), point)); }
    // Points on the faces count as inside.
    bool Contains(glm::vec3 point) const {
        return glm::all(glm::lessThanEqual(Min(), point)) && glm::all(glm::lessThanEqual(point, Max()));
    }

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace engine
