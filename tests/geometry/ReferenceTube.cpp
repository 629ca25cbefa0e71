/*
 * Builds a tube around a line of points in plain glm, as the expected result for the
 * CylinderGenerator tests. Frames gives each point a tangent and a normal, and BuildReferenceTube
 * places a ring of corners from them, then joins neighbouring rings with triangles. Positions and
 * bounds are compared byte for byte, so even reordering the float arithmetic can make those tests
 * fail.
 */
#include "tests/geometry/ReferenceTube.h"

#include <cmath>

namespace testing_support {

namespace {

// Vectors of length 1e-5 or less become zero. A first segment straight down relies on this: its
// cross product with Up vanishes, so the first ring collapses onto its point.
glm::vec3 Normalize(glm::vec3 v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : glm::vec3(0.0f);
}

constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 Forward{0.0f, 0.0f, 1.0f};
constexpr float TwoPi = 6.2831855f;

struct Frame {
    glm::vec3 tangent;
    glm::vec3 normal;
};

std::vector<Frame> Frames(const std::vector<glm::vec3>& p) {
    const size_t n = p.size();
    std::vector<Frame> frames(n);
    glm::vec3 r = Up;
    glm::vec3 previousTangent(0.0f);
    glm::vec3 incoming(0.0f);
    for (size_t j = 0; j < n; ++j) {
        const glm::vec3 outgoing = j + 1 < n ? Normalize(p[j + 1] - p[j]) : glm::vec3(0.0f);
        glm::vec3 t;
        if (j == 0) {
            t = outgoing;
        } else if (j < n - 1) {
            // An inner point takes the direction halfway between its two segments; the last has
            // only the incoming one.
            t = Normalize(outgoing + incoming);
        } else {
            t = incoming;
        }
        incoming = outgoing;
        if (j == 0) {
            r = glm::dot(t, Up) > 0.5f ? -Forward : Up;
        } else {
            const glm::vec3 d = p[j] - p[j - 1];
            // Two reflections carry r along without twist: the first across the plane midway
            // between the points, the second turning the reflected tangent onto t. Neighbouring
            // points must differ, as the squared distance divides.
            const float k1 = 2.0f / glm::dot(d, d);
            const glm::vec3 rL = r - k1 * glm::dot(d, r) * d;
            const glm::vec3 tL = previousTangent - k1 * glm::dot(d, previousTangent) * d;
            const glm::vec3 e = t - tL;
            r = rL - (2.0f / glm::dot(e, e)) * glm::dot(e, rL) * e;
        }
        previousTangent = t;
        frames[j] = {t, Normalize(glm::cross(r, t))};
    }
    return frames;
}

}  // namespace

ReferenceTube BuildReferenceTube(const std::vector<glm::vec3>& p, int resolutionU, float thickness) {
    const std::vector<Frame> frames = Frames(p);
    const size_t n = p.size();
    const auto corners = static_cast<size_t>(resolutionU);
    ReferenceTube tube;
    // Reads the first point, so the list must not be empty.
    glm::vec3 low = p[0];
    glm::vec3 high = p[0];
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 N = frames[i].normal;
        const glm::vec3 B = glm::cross(N, frames[i].tangent);
        for (size_t j = 0; j < corners; ++j) {
            const float theta = (static_cast<float>(j) / static_cast<float>(corners)) * TwoPi;
            const float s = std::sin(theta);
            const float c = std::cos(theta);
            const glm::vec3 corner = p[i] + N * (s * thickness) + B * (c * thickness);
            tube.positions.push_back(corner);
            low = glm::min(low, corner);
            high = glm::max(high, corner);
        }
    }
    const auto R = static_cast<uint32_t>(corners);
    for (uint32_t ring = 0; ring + 1 < static_cast<uint32_t>(n); ++ring) {
        for (uint32_t j = 0; j < R; ++j) {
            const uint32_t a = ring * R + j;
            // The last corner wraps to its ring's first: with R = 4, ring 0 and j = 3 give a = 3,
            // b = 0 and the triangles 3, 0, 7 and 0, 4, 7.
            const uint32_t b = j + 1 == R ? ring * R : a + 1;
            tube.indices.insert(tube.indices.end(), {a, b, a + R, b, b + R, a + R});
        }
    }
    tube.bounds = engine::Bounds::FromMinMax(low, high);
    return tube;
}

}  // namespace testing_support
