#include "game/geometry/CylinderGenerator.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Ref.h"

namespace {

// Mathf::Normalize, inlined: the frames normalise three vectors a point.
inline glm::vec3 Normalize(glm::vec3 v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : glm::vec3(0.0f);
}

constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 Forward{0.0f, 0.0f, 1.0f};
constexpr float TwoPi = 6.2831855f;

// Rebuilt every late step by the tail: the lists keep their storage from one build to the next.
struct WorkingArrays {
    std::vector<PathVertex> frames;
    std::vector<glm::vec2> ring;  // sine and cosine of each corner's angle
};

WorkingArrays& Working() {
    static WorkingArrays arrays;
    return arrays;
}

}  // namespace

void CylinderGenerator::CalcNormals(const std::vector<glm::vec3>& p, std::vector<PathVertex>& frames) {
    size_t n = p.size();
    if (n == 1)
        throw std::out_of_range("a tube needs a second point for its first tangent");
    frames.resize(n);
    glm::vec3 r = Up;
    glm::vec3 previousTangent(0.0f);
    glm::vec3 incoming(0.0f);  // the unit direction from the point before; the outgoing one of that point
    for (size_t j = 0; j < n; ++j) {
        const glm::vec3 outgoing = j + 1 < n ? Normalize(p[j + 1] - p[j]) : glm::vec3(0.0f);
        glm::vec3 t;
        if (j == 0) {
            t = outgoing;
        } else if (j < n - 1) {
            t = Normalize(outgoing + incoming);
        } else {
            t = incoming;
        }
        incoming = outgoing;
        if (j == 0) {
            r = glm::dot(t, Up) > 0.5f ? -Forward : Up;
        } else {
            // Double reflection: r and the previous tangent are mirrored in the plane across the
            // segment, then in the plane that takes the mirrored tangent onto the new one.
            const glm::vec3 d = p[j] - p[j - 1];
            const float k1 = 2.0f / glm::dot(d, d);
            const glm::vec3 rL = r - k1 * glm::dot(d, r) * d;
            const glm::vec3 tL = previousTangent - k1 * glm::dot(d, previousTangent) * d;
            const glm::vec3 e = t - tL;
            r = rL - (2.0f / glm::dot(e, e)) * glm::dot(e, rL) * e;
        }
        previousTangent = t;
        frames[j].tangent = t;
        frames[j].normal = Normalize(glm::cross(r, t));
    }
}

void CylinderGenerator::Reserve(std::shared_ptr<engine::Mesh>& mesh, size_t maxPoints, int resolutionU) {
    const size_t corners = resolutionU > 0 ? static_cast<size_t>(resolutionU) : 0;
    WorkingArrays& work = Working();
    work.frames.reserve(maxPoints);
    work.ring.reserve(corners);
    if (!mesh)
        mesh = std::make_shared<engine::Mesh>("Tube");
    mesh->Reserve(maxPoints * corners, maxPoints > 1 ? 6 * corners * (maxPoints - 1) : 0);
}

void CylinderGenerator::CreateMesh(std::shared_ptr<engine::Mesh>& mesh, const std::vector<glm::vec3>* points,
                                   int resolutionU, float thickness) {
    if (points == nullptr)
        throw engine::MissingReferenceError("the tube has no point array");
    WorkingArrays& work = Working();
    CalcNormals(*points, work.frames);

    const std::vector<glm::vec3>& p = *points;
    const size_t n = p.size();
    const size_t corners = resolutionU > 0 ? static_cast<size_t>(resolutionU) : 0;
    if (!mesh)
        mesh = std::make_shared<engine::Mesh>("Tube");
    if (n == 0 || corners == 0) {
        mesh->Clear();
        return;
    }

    // Every ring turns by the same angles: one sine and one cosine per corner, not per vertex.
    work.ring.resize(corners);
    for (size_t j = 0; j < corners; ++j) {
        const float theta = (static_cast<float>(j) / static_cast<float>(corners)) * TwoPi;
        work.ring[j] = {std::sin(theta), std::cos(theta)};
    }
    const engine::Mesh::InPlace out = mesh->FillInPlace(n * corners, 6 * corners * (n - 1));
    glm::vec3* position = out.positions.data();
    glm::vec3* normal = out.normals.data();
    uint32_t* index = out.indices.data();
    glm::vec3 low = p[0];
    glm::vec3 high = p[0];
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 c = p[i];
        const glm::vec3 N = work.frames[i].normal;
        // N and T are perpendicular unit vectors (or N is zero): their cross product is one already.
        const glm::vec3 B = glm::cross(N, work.frames[i].tangent);
        for (size_t j = 0; j < corners; ++j) {
            // The corner's direction from the ring's centre is the surface normal there: the tube is
            // round, so no face has to be summed to find it.
            const glm::vec3 direction = N * work.ring[j].x + B * work.ring[j].y;
            const glm::vec3 corner = c + N * (work.ring[j].x * thickness) + B * (work.ring[j].y * thickness);
            *position++ = corner;
            *normal++ = direction;
            low = glm::min(low, corner);
            high = glm::max(high, corner);
        }
    }
    // The quads between ring i and i + 1; corner R - 1 joins corner 0 of its ring.
    const auto R = static_cast<uint32_t>(corners);
    for (uint32_t ring = 0; ring + 1 < static_cast<uint32_t>(n); ++ring) {
        const uint32_t first = ring * R;
        for (uint32_t j = 0; j < R; ++j) {
            const uint32_t a = first + j;
            const uint32_t b = j + 1 == R ? first : a + 1;
            index[0] = a;
            index[1] = b;
            index[2] = a + R;
            index[3] = b;
            index[4] = b + R;
            index[5] = a + R;
            index += 6;
        }
    }
    mesh->SetBounds(engine::Bounds::FromMinMax(low, high));
}
