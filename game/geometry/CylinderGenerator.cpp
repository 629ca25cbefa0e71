#include "game/geometry/CylinderGenerator.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

using engine::Mathf::Normalize;

namespace {

constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 Forward{0.0f, 0.0f, 1.0f};
constexpr float TwoPi = 6.2831855f;

// Rebuilt every late step by the tail: the lists keep their storage from one build to the next.
struct WorkingArrays {
    std::vector<PathVertex> frames;
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;
};

WorkingArrays& Working() {
    static WorkingArrays arrays;
    return arrays;
}

}  // namespace

void CylinderGenerator::CalcNormals(const std::vector<glm::vec3>& p, std::vector<PathVertex>& frames) {
    size_t n = p.size();
    if (n == 1) throw std::out_of_range("a tube needs a second point for its first tangent");
    frames.resize(n);
    glm::vec3 r = Up;
    for (size_t j = 0; j < n; ++j) {
        glm::vec3 t;
        if (j == 0) {
            t = Normalize(p[1] - p[0]);
        } else if (j < n - 1) {
            t = Normalize(Normalize(p[j + 1] - p[j]) + Normalize(p[j] - p[j - 1]));
        } else {
            t = Normalize(p[j] - p[j - 1]);
        }
        if (j == 0) {
            r = glm::dot(t, Up) > 0.5f ? -Forward : Up;
        } else {
            // Double reflection: r and the previous tangent are mirrored in the plane across the
            // segment, then in the plane that takes the mirrored tangent onto the new one.
            glm::vec3 d = p[j] - p[j - 1];
            float c1 = glm::dot(d, d);
            glm::vec3 rL = r - (2.0f / c1) * glm::dot(d, r) * d;
            glm::vec3 previousTangent = frames[j - 1].tangent;
            glm::vec3 tL = previousTangent - (2.0f / c1) * glm::dot(d, previousTangent) * d;
            glm::vec3 e = t - tL;
            float c2 = glm::dot(e, e);
            r = rL - (2.0f / c2) * glm::dot(e, rL) * e;
        }
        frames[j].tangent = t;
        frames[j].normal = Normalize(glm::cross(r, t));
    }
}

void CylinderGenerator::CreateMesh(std::shared_ptr<engine::Mesh>& mesh, const std::vector<glm::vec3>* points,
                                   int resolutionU, float thickness) {
    if (points == nullptr) throw engine::MissingReferenceError("the tube has no point array");
    WorkingArrays& work = Working();
    work.vertices.clear();
    work.indices.clear();
    CalcNormals(*points, work.frames);

    const std::vector<glm::vec3>& p = *points;
    size_t n = p.size();
    if (resolutionU > 0) {
        uint32_t corners = static_cast<uint32_t>(resolutionU);
        for (size_t i = 0; i < n; ++i) {
            glm::vec3 c = p[i];
            glm::vec3 normal = work.frames[i].normal;
            glm::vec3 tangent = work.frames[i].tangent;
            glm::vec3 binormal = Normalize(glm::cross(normal, tangent));
            uint32_t ring = static_cast<uint32_t>(i) * corners;
            for (uint32_t j = 0; j < corners; ++j) {
                float theta = (static_cast<float>(j) / static_cast<float>(corners)) * TwoPi;
                work.vertices.push_back(c + normal * (std::sin(theta) * thickness) +
                                        binormal * (std::cos(theta) * thickness));
                if (i + 1 < n) {
                    uint32_t a = ring + j;
                    uint32_t b = j + 1 == corners ? ring : ring + j + 1;
                    work.indices.insert(work.indices.end(), {a, b, a + corners, b, b + corners, a + corners});
                }
            }
        }
    }

    if (!mesh) {
        mesh = std::make_shared<engine::Mesh>("Tube");
    } else {
        mesh->Clear();
    }
    mesh->SetVertices(work.vertices);
    mesh->SetTriangles(work.indices, 0);
    mesh->RecalculateNormals();
}
