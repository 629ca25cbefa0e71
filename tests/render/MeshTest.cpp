/*
 * Checks mesh data on the CPU, the built-in primitives, and how a mesh's GL buffers behave when it
 * is refilled. The first tests need no graphics context: they set vertices and triangles and read
 * back normals, bounds and indices. The refill tests use RenderFixture, because buffers and
 * attribute offsets exist only with a live context. They compare buffer names and offsets before
 * and after refills, to show that storage is reused while the data fits.
 */
#include "engine/render/Mesh.h"

#include <iterator>

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Gles.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderStats.h"
#include "engine/render/VertexLayout.h"

namespace engine {

// GoogleTest finds this by argument-dependent lookup when it prints a test parameter, so it must
// stay in the enum's own namespace, outside the unnamed one.
void PrintTo(PrimitiveType type, std::ostream* out) {
    // Indexed by the enum's value, so the order must match the enum; the assertion below checks
    // only the count.
    const char* names[] = {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", "Triangle"};
    static_assert(std::size(names) == static_cast<size_t>(PrimitiveType::Triangle) + 1,
                  "a name for each primitive");
    *out << names[static_cast<int>(type)];
}

namespace {

TEST(Mesh, RecalculatedNormalsAreSmoothOverSharedVerticesAndFaceAlongTheWinding) {
    // Two triangles folded along the shared edge 0-1: the edge's vertices blend both faces.
    Mesh mesh;
    const glm::vec3 positions[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, -1}};
    mesh.SetVertices(positions);
    const uint32_t indices[] = {0, 1, 2, 0, 3, 1};
    mesh.SetTriangles(indices);
    mesh.RecalculateNormals();
    // Works out to (0, 0, -1); the second face gives about (0.71, 0, -0.71). Vertices 2 and 3
    // belong to one triangle each, so they must carry these exactly.
    const glm::vec3 first =
        glm::normalize(glm::cross(positions[1] - positions[0], positions[2] - positions[0]));
    const glm::vec3 second =
        glm::normalize(glm::cross(positions[3] - positions[0], positions[1] - positions[0]));
    EXPECT_NEAR(glm::length(mesh.Normals()[2] - first), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::length(mesh.Normals()[3] - second), 0.0f, 1e-6f);
    for (int shared : {0, 1}) {
        const glm::vec3 n = mesh.Normals()[static_cast<size_t>(shared)];
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-6f);
        // The low threshold leaves the weighting of the two faces open: a shared normal only has
        // to lean towards both.
        EXPECT_GT(glm::dot(n, first), 0.1f);
        EXPECT_GT(glm::dot(n, second), 0.1f);
    }
    // Bounds were never set by hand, so they must come from the vertices: vertex 3 gives the
    // minimum x and z, vertex 1 the maximum y, vertex 2 the maximum x.
    EXPECT_EQ(mesh.GetBounds(), Bounds::FromMinMax({-1, 0, -1}, {1, 1, 0}));
}

TEST(Mesh, RejectsIndicesThatNameNoVertexAndKeepsItsTriangles) {
    Mesh mesh;
    const glm::vec3 positions[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    mesh.SetVertices(positions);
    const uint32_t good[] = {0, 1, 2};
    mesh.SetTriangles(good);
    // With three vertices the highest valid index is 2, so 3 is the first one out of range.
    const uint32_t bad[] = {0, 1, 3};
    EXPECT_THROW(mesh.SetTriangles(bad), std::out_of_range);
    // Both indices are valid, but two do not make a whole triangle.
    const uint32_t partial[] = {0, 1};
    EXPECT_THROW(mesh.SetTriangles(partial), std::out_of_range);
    EXPECT_THROW(mesh.SetTriangles(good, 1), std::out_of_range);
    // Each refused call must leave the stored list untouched, so checking has to come before any
    // change.
    EXPECT_EQ(mesh.Triangles(), std::vector<uint32_t>(good, good + 3));
}

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveType> {};

TEST_P(PrimitiveTest, EveryTriangleFacesAwayFromTheInsideWithUnitNormalsAndTangents) {
    const auto mesh = Primitives::Create(GetParam());
    const auto& p = mesh->Vertices();
    const auto& triangles = mesh->Triangles();
    ASSERT_GT(triangles.size(), 0u);
    // Fatal checks, because the loops below index normals and tangents by vertex number.
    ASSERT_EQ(mesh->Normals().size(), p.size());
    ASSERT_EQ(mesh->Tangents().size(), p.size());
    for (size_t i = 0; i < triangles.size(); i += 3) {
        const glm::vec3 a = p[triangles[i]], b = p[triangles[i + 1]], c = p[triangles[i + 2]];
        const glm::vec3 face = glm::cross(b - a, c - a);
        const glm::vec3 normal = mesh->Normals()[triangles[i]];
        // The cross product follows the winding, so a flipped triangle gives a negative value; one
        // without area gives zero and fails too.
        EXPECT_GT(glm::dot(face, normal), 0.0f) << "triangle " << i / 3;
    }
    for (size_t v = 0; v < p.size(); ++v) {
        EXPECT_NEAR(glm::length(mesh->Normals()[v]), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(glm::vec3(mesh->Tangents()[v]), mesh->Normals()[v]), 0.0f, 1e-4f);
    }
}

// A new primitive must be listed here as well, or these checks will not run for it.
INSTANTIATE_TEST_SUITE_P(AllPrimitives, PrimitiveTest,
                         ::testing::Values(PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                           PrimitiveType::Cylinder, PrimitiveType::Plane, PrimitiveType::Quad,
                                           PrimitiveType::Triangle));

TEST(Primitives, HaveTheEditorsSizes) {
    struct Case {
        PrimitiveType type;
        glm::vec3 size;
        glm::vec3 centre{0.0f};
    };
    // The triangle's corners lie at y = 1 and y = -0.5, hence height 1.5 and centre y 0.25; its
    // width is the square root of 3.
    const Case cases[] = {{PrimitiveType::Cube, {1, 1, 1}},
                          {PrimitiveType::Sphere, {1, 1, 1}},
                          {PrimitiveType::Capsule, {1, 2, 1}},
                          {PrimitiveType::Cylinder, {1, 2, 1}},
                          {PrimitiveType::Plane, {10, 0, 10}},
                          {PrimitiveType::Quad, {1, 1, 0}},
                          // Corners 1 from the centre of its inscribed circle, one straight up.
                          {PrimitiveType::Triangle, {1.7320508f, 1.5f, 0}, {0, 0.25f, 0}}};
    for (const Case& c : cases) {
        const Bounds bounds = Primitives::Get(c.type)->GetBounds();
        EXPECT_NEAR(glm::length(bounds.Size() - c.size), 0.0f, 1e-3f) << Primitives::Name(c.type);
        EXPECT_NEAR(glm::length(bounds.center - c.centre), 0.0f, 1e-4f) << Primitives::Name(c.type);
    }
    EXPECT_EQ(Primitives::Get(PrimitiveType::Triangle)->VertexCount(), 3);
    EXPECT_EQ(Primitives::Get(PrimitiveType::Quad)->VertexCount(), 4);
    // Four vertices for each of six faces, as a corner shared between faces could not hold three
    // different normals; two triangles a face make 36 indices.
    EXPECT_EQ(Primitives::Get(PrimitiveType::Cube)->VertexCount(), 24);
    EXPECT_EQ(Primitives::Get(PrimitiveType::Cube)->IndexCount(), 36);
    EXPECT_EQ(Primitives::Parse("capsule"), PrimitiveType::Capsule);
    EXPECT_THROW(Primitives::Parse("teapot"), std::invalid_argument);
}

class MeshRefillTest : public render_testing::RenderFixture {};

TEST_F(MeshRefillTest, ClearingAndRefillingAMeshEveryFrameKeepsItsBuffersAndMakesNoGlObjects) {
    SceneObject& cameraObject = Make("Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition({0, 0, -5});
    cameraObject.AddComponent<Camera>();
    auto mesh = std::make_shared<Mesh>("Refilled");
    SceneObject& object = Make("Object");
    object.AddComponent<MeshFilter>().mesh = mesh;
    object.AddComponent<MeshRenderer>();
    std::vector<glm::vec3> positions;
    std::vector<uint32_t> indices;
    auto fill = [&](int triangles) {
        positions.clear();
        indices.clear();
        for (int t = 0; t < triangles; ++t) {
            const float x = static_cast<float>(t) * 0.1f - 1.0f;
            // Wound so that the recalculated normal points along -z, towards the camera at z = -5.
            positions.insert(positions.end(), {{x, 0, 0}, {x, 1, 0}, {x + 0.1f, 0, 0}});
            const auto base = static_cast<uint32_t>(t * 3);
            indices.insert(indices.end(), {base, base + 1, base + 2});
        }
        mesh->Clear();
        mesh->SetVertices(positions);
        mesh->SetTriangles(indices);
        mesh->RecalculateNormals();
    };
    // The larger count goes first, so every later refill of 12 or 20 triangles fits the buffers
    // made here.
    fill(20);
    Frames(2);
    const uint32_t vertexBuffer = mesh->GlVertexBuffer();
    const uint32_t indexBuffer = mesh->GlIndexBuffer();
    // Zero names no buffer; without this check, the comparisons at the end could pass on a mesh
    // that was never uploaded.
    ASSERT_NE(vertexBuffer, 0u);
    const int live = RenderStats::LiveGlObjects();
    for (int frame = 0; frame < 10; ++frame) {
        fill(frame % 2 == 0 ? 12 : 20);
        Frames(1);
        EXPECT_EQ(RenderStats::GlObjectsCreated(), 0);
    }
    EXPECT_EQ(mesh->GlVertexBuffer(), vertexBuffer);
    EXPECT_EQ(mesh->GlIndexBuffer(), indexBuffer);
    EXPECT_EQ(RenderStats::LiveGlObjects(), live);
    // Guards against an empty pass: the counts above would also hold if nothing were drawn.
    EXPECT_GT(RenderStats::DrawCalls(), 0);
}

// A tube rebuilt in place a little longer each frame: reserved for its longest, each attribute stays
// where it is in the vertex buffer, so the driver sees one layout (a software driver builds a vertex
// fetch for each new one); past the reservation the buffer grows, and the layout changes once.
TEST_F(MeshRefillTest, AReservedMeshKeepsItsAttributesInPlaceWhileItsCountChanges) {
    auto mesh = std::make_shared<Mesh>("Tube");
    mesh->Reserve(100, 300);
    auto fill = [&](size_t vertices) {
        const Mesh::InPlace out = mesh->FillInPlace(vertices, vertices);
        for (size_t i = 0; i < vertices; ++i) {
            out.positions[i] = {static_cast<float>(i), 0, 0};
            out.normals[i] = {0, 0, -1};
            out.indices[i] = static_cast<uint32_t>(i);
        }
        mesh->Bind();
        void* normals = nullptr;
        // Reads the state of the bound vertex array, so it must come after Bind and before the
        // unbinding.
        glGetVertexAttribPointerv(VertexLayout::Normal, GL_VERTEX_ATTRIB_ARRAY_POINTER, &normals);
        glBindVertexArray(0);
        // With a vertex buffer attached, GL's attribute "pointer" is really a byte offset into
        // that buffer.
        return reinterpret_cast<uintptr_t>(normals);
    };
    const uintptr_t reserved = fill(12);
    // That is 1200 bytes, although only 12 vertices are filled; tight packing would put the
    // normals at 144.
    EXPECT_EQ(reserved, 100 * sizeof(glm::vec3)) << "the normals follow the room for 100 positions";
    const uint32_t buffer = mesh->GlVertexBuffer();
    // Goes up to exactly the reserved 100, then back down, so neither the limit itself nor
    // shrinking may move the normals.
    for (size_t vertices : {18u, 24u, 99u, 100u, 30u}) {
        EXPECT_EQ(fill(vertices), reserved) << vertices << " vertices";
        EXPECT_EQ(mesh->GlVertexBuffer(), buffer);
    }
    // One vertex over the reservation; the later fill of 120 must find the same offset, so growth
    // has to leave room for at least 19 more.
    const uintptr_t grown = fill(101);
    EXPECT_GT(grown, reserved) << "past the reservation";
    EXPECT_EQ(fill(120), grown) << "the grown buffer has room to spare";
}

}  // namespace
}  // namespace engine
