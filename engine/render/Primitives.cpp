/*
 * Generates the built-in meshes and wraps them in ready-made scene objects. Each shape function
 * pushes vertices into a Builder, joins them by index and calls Finish, which turns the arrays
 * into a Mesh. Get creates a shape on first request and then hands out the same shared mesh, while
 * Create makes a new one on each call. CreateObject puts the shared mesh on an object with a
 * filter and a renderer. Several tables are indexed by the value of PrimitiveType, so their order
 * has to follow the enum.
 */
#include "engine/render/Primitives.h"

#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

constexpr float Pi = 3.14159265358979f;

// Collects one mesh as parallel arrays: entry i of positions, normals and uvs describes vertex i,
// so vertices go in through Vertex, which keeps the three the same length. Triangles refer to the
// indices it returns.
struct Builder {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<uint32_t> indices;

    uint32_t Vertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
        positions.push_back(position);
        normals.push_back(normal);
        uvs.push_back(uv);
        return static_cast<uint32_t>(positions.size() - 1);
    }

    /// Adds the triangle wound so that it faces along its vertices' normals; drops degenerate ones
    /// (the poles of a sphere).
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        // The cross product is twice the triangle's area long and points to the side from which a,
        // b, c run counter-clockwise. Comparing its squared length with a tiny bound finds
        // collapsed triangles without a square root.
        const glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (glm::dot(face, face) < 1e-14f)
            return;
        // The sum of the vertex normals stands for the outside. Where the face points against it,
        // swapping two corners turns the winding round, so callers may pass corners in either
        // direction.
        const glm::vec3 outward = normals[a] + normals[b] + normals[c];
        if (glm::dot(face, outward) < 0.0f)
            std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }

    // The corners must go round the outline, since the split runs along the diagonal from a to c.
    // At a sphere's pole one half collapses and is dropped, and the other still closes the cap.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    std::shared_ptr<Mesh> Finish(const std::string& name) {
        auto mesh = std::make_shared<Mesh>(name);
        mesh->SetVertices(positions);
        mesh->SetNormals(normals);
        mesh->SetUVs(uvs);
        mesh->SetTriangles(indices);
        // Tangents depend on the data set above, so they are computed last.
        mesh->RecalculateTangents();
        return mesh;
    }
};

std::shared_ptr<Mesh> Cube() {
    Builder b;
    const std::array<glm::vec3, 6> normals = {glm::vec3(1, 0, 0),  glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0),
                                              glm::vec3(0, -1, 0), glm::vec3(0, 0, 1),  glm::vec3(0, 0, -1)};
    for (const glm::vec3& n : normals) {
        // Any axis across the normal serves as u: x for the top and bottom, y for the sides. With
        // n = (1, 0, 0), u is (0, 1, 0) and v is (0, 0, 1). Each face has four vertices of its
        // own, 24 in all, because a shared corner could hold only one normal.
        const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 v = glm::cross(n, u);
        const glm::vec3 c = n * 0.5f;
        const uint32_t i0 = b.Vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
        const uint32_t i1 = b.Vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
        const uint32_t i2 = b.Vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
        const uint32_t i3 = b.Vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
        b.Quad(i0, i1, i2, i3);
    }
    return b.Finish(Primitives::Name(PrimitiveType::Cube));
}

/// Rings of a sphere of radius 0.5 from the top pole down; with `stretch` the upper half is lifted and
/// the lower half lowered by it, with the equator doubled (a capsule).
std::shared_ptr<Mesh> Rounded(PrimitiveType type, float stretch) {
    constexpr int Segments = 24;
    constexpr int Rings = 16;
    Builder b;
    std::vector<uint32_t> previous;
    std::vector<uint32_t> current;
    // A sphere has 17 rings for its 16 bands; a capsule has 18, and the band between its two
    // equator rings is the straight wall.
    const int ringCount = stretch > 0.0f ? Rings + 2 : Rings + 1;
    for (int ring = 0; ring < ringCount; ++ring) {
        // A capsule repeats the equator ring, once for each half.
        int latitude = ring;
        float offset = 0.0f;
        if (stretch > 0.0f) {
            // Capsule rings 0 to 8 use latitudes 0 to 8 and move up; rings 9 to 17 use latitudes 8
            // to 16 and move down. With a stretch of 0.5 the equators lie at y = 0.5 and y = -0.5,
            // and the whole shape is 2 high.
            latitude = ring <= Rings / 2 ? ring : ring - 1;
            offset = ring <= Rings / 2 ? stretch : -stretch;
        }
        const float theta = Pi * static_cast<float>(latitude) / Rings;
        current.clear();
        // The loop includes the last segment, so a ring has 25 vertices: the last sits on the
        // first but has u = 1. Without it the final quad would run the texture backwards from
        // 23/24 to 0.
        for (int segment = 0; segment <= Segments; ++segment) {
            const float phi = 2.0f * Pi * static_cast<float>(segment) / Segments;
            const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                              std::sin(theta) * std::sin(phi));
            const glm::vec3 p = n * 0.5f + glm::vec3(0, offset, 0);
            // A capsule spreads v evenly by height, so the wall gets its share: at a stretch of
            // 0.5, y = -1, 0 and 1 give 0, 0.5 and 1. A sphere spreads v by angle from the top.
            const float v =
                stretch > 0.0f ? (p.y + 0.5f + stretch) / (1.0f + 2.0f * stretch) : 1.0f - theta / Pi;
            current.push_back(b.Vertex(p, n, {static_cast<float>(segment) / Segments, v}));
        }
        if (!previous.empty()) {
            for (int segment = 0; segment < Segments; ++segment) {
                const auto s = static_cast<size_t>(segment);
                b.Quad(previous[s], previous[s + 1], current[s + 1], current[s]);
            }
        }
        // This ring becomes the upper edge of the next band; the other vector is cleared and
        // refilled on the next turn, reusing its memory.
        std::swap(previous, current);
    }
    return b.Finish(Primitives::Name(type));
}

std::shared_ptr<Mesh> Cylinder() {
    constexpr int Segments = 24;
    Builder b;
    std::vector<uint32_t> bottom;
    std::vector<uint32_t> top;
    for (int segment = 0; segment <= Segments; ++segment) {
        const float phi = 2.0f * Pi * static_cast<float>(segment) / Segments;
        const glm::vec3 n(std::cos(phi), 0.0f, std::sin(phi));
        const float u = static_cast<float>(segment) / Segments;
        // The wall has radius 0.5 and runs from y = -1 to y = 1. Its normals are horizontal, which
        // is why the caps below add rim vertices of their own with vertical ones.
        bottom.push_back(b.Vertex(n * 0.5f + glm::vec3(0, -1, 0), n, {u, 0}));
        top.push_back(b.Vertex(n * 0.5f + glm::vec3(0, 1, 0), n, {u, 1}));
    }
    for (size_t s = 0; s < Segments; ++s)
        b.Quad(bottom[s], bottom[s + 1], top[s + 1], top[s]);
    for (float side : {-1.0f, 1.0f}) {
        const glm::vec3 n(0, side, 0);
        const uint32_t centre = b.Vertex(n, n, {0.5f, 0.5f});
        std::vector<uint32_t> rim;
        for (int segment = 0; segment <= Segments; ++segment) {
            const float phi = 2.0f * Pi * static_cast<float>(segment) / Segments;
            const glm::vec2 c(std::cos(phi), std::sin(phi));
            rim.push_back(b.Vertex(glm::vec3(c.x * 0.5f, side, c.y * 0.5f), n, c * 0.5f + 0.5f));
        }
        for (size_t s = 0; s < Segments; ++s)
            b.Triangle(centre, rim[s], rim[s + 1]);
    }
    return b.Finish(Primitives::Name(PrimitiveType::Cylinder));
}

std::shared_ptr<Mesh> Plane() {
    constexpr int Cells = 10;
    Builder b;
    for (int z = 0; z <= Cells; ++z) {
        for (int x = 0; x <= Cells; ++x) {
            const glm::vec2 uv(static_cast<float>(x) / Cells, static_cast<float>(z) / Cells);
            b.Vertex(glm::vec3(uv.x * 10.0f - 5.0f, 0.0f, uv.y * 10.0f - 5.0f), {0, 1, 0}, uv);
        }
    }
    for (uint32_t z = 0; z < Cells; ++z) {
        for (uint32_t x = 0; x < Cells; ++x) {
            // Vertices lie row by row, 11 to a row. For x = 3 and z = 2, i is 25, its neighbour
            // 26, and the two in the next row are 37 and 36.
            const uint32_t i = z * (Cells + 1) + x;
            b.Quad(i, i + 1, i + Cells + 2, i + Cells + 1);
        }
    }
    return b.Finish(Primitives::Name(PrimitiveType::Plane));
}

std::shared_ptr<Mesh> Quad() {
    Builder b;
    const glm::vec3 n(0, 0, -1);
    const uint32_t i0 = b.Vertex({-0.5f, -0.5f, 0}, n, {0, 0});
    const uint32_t i1 = b.Vertex({0.5f, -0.5f, 0}, n, {1, 0});
    const uint32_t i2 = b.Vertex({0.5f, 0.5f, 0}, n, {1, 1});
    const uint32_t i3 = b.Vertex({-0.5f, 0.5f, 0}, n, {0, 1});
    b.Quad(i0, i1, i2, i3);
    return b.Finish(Primitives::Name(PrimitiveType::Quad));
}

/// One triangle facing -z whose inscribed circle has a diameter of 1 (its corners 1 from its centre):
/// the cheapest mesh a particle drawn as a round disc can have, 3 vertices and 1 triangle.
std::shared_ptr<Mesh> Triangle() {
    Builder b;
    const glm::vec3 n(0, 0, -1);
    uint32_t corners[3];
    for (int i = 0; i < 3; ++i) {
        // The corners stand at 90, 210 and 330 degrees. The uv maps the centre to (0.5, 0.5), and
        // the inscribed circle of radius 0.5 to a circle of radius 0.25 in uv space.
        const float angle = Pi * 0.5f + static_cast<float>(i) * Pi * 2.0f / 3.0f;
        const glm::vec2 p(std::cos(angle), std::sin(angle));
        corners[i] = b.Vertex({p.x, p.y, 0.0f}, n, p * 0.5f + 0.5f);
    }
    b.Triangle(corners[0], corners[1], corners[2]);
    return b.Finish(Primitives::Name(PrimitiveType::Triangle));
}

}  // namespace

std::shared_ptr<Mesh> Primitives::Create(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube:
            return Cube();
        case PrimitiveType::Sphere:
            return Rounded(type, 0.0f);
        case PrimitiveType::Capsule:
            return Rounded(type, 0.5f);
        case PrimitiveType::Cylinder:
            return Cylinder();
        case PrimitiveType::Plane:
            return Plane();
        case PrimitiveType::Quad:
            return Quad();
        case PrimitiveType::Triangle:
            return Triangle();
    }
    throw std::invalid_argument("unknown primitive");
}

// The static array keeps one reference to each mesh it made, so they outlive the objects using
// them. A change to a returned mesh shows in every object that shares it.
std::shared_ptr<Mesh> Primitives::Get(PrimitiveType type) {
    static std::array<std::shared_ptr<Mesh>, 7> meshes;
    auto& slot = meshes[static_cast<size_t>(type)];
    if (!slot)
        slot = Create(type);
    return slot;
}

// Matches the bare lower-case name exactly; the "primitive:" prefix that Name adds is not accepted
// here.
PrimitiveType Primitives::Parse(std::string_view name) {
    if (name == "cube")
        return PrimitiveType::Cube;
    if (name == "sphere")
        return PrimitiveType::Sphere;
    if (name == "capsule")
        return PrimitiveType::Capsule;
    if (name == "cylinder")
        return PrimitiveType::Cylinder;
    if (name == "plane")
        return PrimitiveType::Plane;
    if (name == "quad")
        return PrimitiveType::Quad;
    if (name == "triangle")
        return PrimitiveType::Triangle;
    throw std::invalid_argument("no primitive named '" + std::string(name) +
                                "' (cube, sphere, capsule, cylinder, plane, quad, triangle)");
}

std::string Primitives::Name(PrimitiveType type) {
    static const char* names[] = {"cube", "sphere", "capsule", "cylinder", "plane", "quad", "triangle"};
    return std::string("primitive:") + names[static_cast<size_t>(type)];
}

SceneObject& Primitives::CreateObject(PrimitiveType type, std::string name) {
    if (name.empty()) {
        static const char* names[] = {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", "Triangle"};
        name = names[static_cast<size_t>(type)];
    }
    SceneObject& object = SceneObject::Create(std::move(name));
    // The mesh is the shared one, and the renderer gets no material, so it draws with the default
    // until one is set.
    object.AddComponent<MeshFilter>().mesh = Get(type);
    object.AddComponent<MeshRenderer>();
    return object;
}

}  // namespace engine
