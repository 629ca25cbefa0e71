/*
 * Collects line segments on the CPU and turns them into one line mesh. Begin empties the lists and
 * resets the colour, and the cube and sphere calls break their shapes into DrawLine calls, which
 * append two vertices in the colour current at that moment. BuildMesh then copies the lists into a
 * mesh, which leaves them in place until the next Begin.
 */
#include "engine/render/Gizmos.h"

#include <cmath>

#include "engine/render/Mesh.h"

namespace engine {

Color Gizmos::color = Color::White();

void Gizmos::Begin() {
    collecting_ = true;
    vertices_.clear();
    colors_.clear();
    color = Color::White();
}

void Gizmos::DrawLine(glm::vec3 from, glm::vec3 to) {
    if (!collecting_)
        return;
    vertices_.push_back(from);
    vertices_.push_back(to);
    const glm::vec4 c(color.r, color.g, color.b, color.a);
    colors_.push_back(c);
    colors_.push_back(c);
}

void Gizmos::DrawWireCube(glm::vec3 center, glm::vec3 size) {
    const glm::vec3 h = size * 0.5f;
    // Four parallel edges run along each axis, 12 in all. With size (2, 2, 2) at the origin, axis
    // 0 and both signs negative give the line (-1, -1, -1) to (1, -1, -1).
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        for (float su : {-1.0f, 1.0f}) {
            for (float sv : {-1.0f, 1.0f}) {
                glm::vec3 a = center;
                a[u] += su * h[u];
                a[v] += sv * h[v];
                glm::vec3 b = a;
                a[axis] -= h[axis];
                b[axis] += h[axis];
                DrawLine(a, b);
            }
        }
    }
}

void Gizmos::DrawWireSphere(glm::vec3 center, float radius) {
    constexpr int Segments = 32;
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        glm::vec3 previous = center;
        previous[u] += radius;
        // The last step is a full turn, so it closes the circle on its first point.
        for (int i = 1; i <= Segments; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / Segments;
            glm::vec3 p = center;
            p[u] += radius * std::cos(angle);
            p[v] += radius * std::sin(angle);
            DrawLine(previous, p);
            previous = p;
        }
    }
}

// The same static mesh is refilled and returned by each call.
Mesh& Gizmos::BuildMesh() {
    static Mesh mesh("Gizmos");
    indices_.resize(vertices_.size());
    for (size_t i = 0; i < indices_.size(); ++i)
        indices_[i] = static_cast<unsigned>(i);
    mesh.Clear();
    mesh.SetVertices(vertices_);
    mesh.SetColors(colors_);
    mesh.SetLines(indices_);
    return mesh;
}

}  // namespace engine
