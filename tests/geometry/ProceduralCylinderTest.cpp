// The capped cylinder's layout: counts, rows, caps, seam, facing and tangents, and one mesh for every
// rebuild.
#include "game/geometry/ProceduralCylinder.h"

#include <cmath>
#include <ostream>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/AllocationCounter.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GlmExpect.h"

namespace {

using namespace game;

using testing_support::ExpectNear;

// Puts a filter and the cylinder on one object, but builds nothing in SetUp: the mesh comes from
// Built or from running frames. Both pointers refer to components that the object holds.
class ProceduralCylinderTest : public testing_support::EngineFixture {
protected:
    engine::MeshFilter* filter = nullptr;
    ProceduralCylinder* cylinder = nullptr;

    void SetUp() override {
        engine::SceneObject& object = Make("Pillar");
        filter = &object.AddComponent<engine::MeshFilter>();
        cylinder = &object.AddComponent<ProceduralCylinder>();
    }
    // Sets the fields and rebuilds at once, without a frame. The reference is to the component's
    // one mesh, so a second call changes what an earlier reference shows; copy what must outlast
    // it.
    const engine::Mesh& Built(int radial, int height) {
        cylinder->radialSegments = radial;
        cylinder->heightSegments = height;
        cylinder->Rebuild();
        return *cylinder->ModelMesh();
    }
};

// The wall has R + 1 columns because the seam column is stored twice, and H + 1 rows. For 8 x 2
// that is 9 * 3 = 27 vertices, and 6 * 8 * 2 = 96 wall indices plus 6 * 6 = 36 for the two caps,
// 132 in all.
struct CountCase {
    int radial, height;     // as set
    int R, H;               // as used
    int vertices, indices;  // (R + 1)(H + 1), 6RH + 6(R − 2)
    friend void PrintTo(const CountCase& c, std::ostream* out) { *out << c.radial << " x " << c.height; }
};

// TEST_P needs both a fixture and a parameter source; the existing fixture is joined with the
// parameter interface to give both.
class CylinderCounts : public ProceduralCylinderTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CylinderCounts, HasOneVertexPerRowAndColumnAndTheWallAndCapIndices) {
    const CountCase& c = GetParam();
    const engine::Mesh& mesh = Built(c.radial, c.height);
    EXPECT_EQ(cylinder->radialSegments, c.R) << "raised values stay in the fields";
    EXPECT_EQ(cylinder->heightSegments, c.H);
    EXPECT_EQ(mesh.VertexCount(), c.vertices);
    EXPECT_EQ(mesh.IndexCount(), c.indices);
    EXPECT_EQ(mesh.Name(), "ProceduralCylinderMesh");
    // Vertices are stored row by row from the bottom, so i * (R + 1) is the first one of row i.
    // Heights run evenly from 0 to 1.
    for (int i = 0; i <= c.H; ++i)
        EXPECT_NEAR(mesh.Vertices()[static_cast<size_t>(i * (c.R + 1))].y, static_cast<float>(i) / c.H, 1e-6f)
            << "row " << i;
}

// The cases 2 x 0 and -5 x -1 are both raised to the smallest solid, 3 x 1: 4 * 2 = 8 vertices and
// 18 + 6 = 24 indices.
INSTANTIATE_TEST_SUITE_P(Sizes, CylinderCounts,
                         ::testing::Values(CountCase{8, 2, 8, 2, 27, 132}, CountCase{2, 0, 3, 1, 8, 24},
                                           CountCase{-5, -1, 3, 1, 8, 24}, CountCase{3, 4, 3, 4, 20, 78},
                                           CountCase{16, 5, 16, 5, 102, 564}));

TEST_F(ProceduralCylinderTest, BottomCapZigzagsAcrossTheRimAndTheTopCapMirrorsIt) {
    const engine::Mesh& mesh = Built(8, 2);
    const std::vector<uint32_t>& index = mesh.Triangles();
    // Eight rim corners need six triangles, as no centre vertex is used. The indices stay within 0
    // to 7, so the cap never touches the seam vertex 8.
    const std::vector<uint32_t> bottom = {7, 0, 1, 7, 1, 2, 6, 7, 2, 6, 2, 3, 5, 6, 3, 5, 3, 4};
    EXPECT_EQ(std::vector<uint32_t>(index.begin(), index.begin() + 18), bottom);
    // The first vertex of the top row: two rows of nine columns lie below it.
    const uint32_t T = 2 * 9;
    // The index order is bottom cap, wall, top cap, so the top cap starts at 18 + 96 = 114.
    const size_t topStart = 18 + 6 * 8 * 2;
    for (size_t k = 0; k < 6; ++k) {
        // Swapping the first and third index reverses the winding, which turns the mirrored
        // triangle to face up instead of down.
        EXPECT_EQ(index[topStart + 3 * k], T + bottom[3 * k + 2]);
        EXPECT_EQ(index[topStart + 3 * k + 1], T + bottom[3 * k + 1]);
        EXPECT_EQ(index[topStart + 3 * k + 2], T + bottom[3 * k]);
    }
    EXPECT_EQ(std::vector<uint32_t>(index.begin() + 18, index.begin() + 24),
              (std::vector<uint32_t>{9, 10, 0, 0, 10, 1}))
        << "the first wall quad";
    const engine::Mesh& triangle = Built(3, 1);
    EXPECT_EQ(std::vector<uint32_t>(triangle.Triangles().begin(), triangle.Triangles().begin() + 3),
              (std::vector<uint32_t>{2, 0, 1}))
        << "three sides: one triangle a cap";
}

TEST_F(ProceduralCylinderTest, TheSeamColumnRepeatsColumnZeroWithUOne) {
    const engine::Mesh& mesh = Built(8, 2);
    for (int i = 0; i <= 2; ++i) {
        const size_t first = static_cast<size_t>(i * 9);
        const size_t seam = first + 8;
        // Exact equality: a seam placed by its own full-turn angle could differ from column 0 in
        // the last bits and fail here.
        EXPECT_EQ(mesh.Vertices()[seam], mesh.Vertices()[first]);
        EXPECT_FLOAT_EQ(mesh.UVs()[first].x, 0.0f);
        EXPECT_FLOAT_EQ(mesh.UVs()[seam].x, 1.0f);
        EXPECT_FLOAT_EQ(mesh.UVs()[seam].y, static_cast<float>(i) / 2.0f);
    }
    ExpectNear(mesh.Vertices()[2], {0.0f, 0.0f, 0.5f}, 1e-6f, "a quarter turn round is +z");
}

TEST_F(ProceduralCylinderTest, EveryTriangleFacesOutOfTheSolid) {
    const engine::Mesh& mesh = Built(7, 3);
    const std::vector<uint32_t>& index = mesh.Triangles();
    const std::vector<glm::vec3>& p = mesh.Vertices();
    // Seven sides give five triangles a cap, so 15 indices at each end of the list belong to the
    // caps and the rest to the wall.
    const size_t cap = 3 * 5;
    for (size_t t = 0; t < index.size(); t += 3) {
        const glm::vec3 a = p[index[t]], b = p[index[t + 1]], c = p[index[t + 2]];
        // The cross product's direction follows the winding order, so this checks the indices and
        // not the stored normals.
        const glm::vec3 facing = glm::cross(b - a, c - a);
        const glm::vec3 centre = (a + b + c) / 3.0f;
        if (t < cap) {
            EXPECT_LT(facing.y, 0.0f) << "bottom cap triangle " << t / 3;
        } else if (t >= index.size() - cap) {
            EXPECT_GT(facing.y, 0.0f) << "top cap triangle " << t / 3;
        } else {
            // The axis passes through x = z = 0, so the centre with its height dropped points
            // straight outwards.
            EXPECT_GT(glm::dot(facing, glm::vec3(centre.x, 0.0f, centre.z)), 0.0f)
                << "wall triangle " << t / 3;
        }
    }
}

TEST_F(ProceduralCylinderTest, TangentsRunAroundTheWallPerpendicularToTheNormalsAndAreDefinedOnTheRim) {
    const engine::Mesh& mesh = Built(8, 2);
    ASSERT_EQ(mesh.Tangents().size(), 27u);
    for (size_t v = 0; v < 27; ++v) {
        const glm::vec4 tangent = mesh.Tangents()[v];
        const glm::vec3 t(tangent);
        const glm::vec3 n = glm::normalize(mesh.Normals()[v]);
        ASSERT_TRUE(std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z)) << "vertex " << v;
        EXPECT_NEAR(glm::length(t), 1.0f, 1e-4f) << "vertex " << v;
        EXPECT_NEAR(glm::dot(t, n), 0.0f, 1e-4f) << "vertex " << v;
        // u grows with the angle, so the tangent points the way the angle turns: (−sin, 0, cos).
        const glm::vec3 p = mesh.Vertices()[v];
        const glm::vec3 around = glm::normalize(glm::vec3(-p.z, 0.0f, p.x));
        // Above 0.9 means within about 26 degrees, which leaves room for tangents that are not
        // exactly along the circle.
        EXPECT_GT(glm::dot(t, around), 0.9f) << "vertex " << v;
        EXPECT_EQ(std::abs(tangent.w), 1.0f);
    }
    // The middle row's bitangent runs up the wall with v.
    const glm::vec3 n = mesh.Normals()[9 + 3];
    const glm::vec3 t(mesh.Tangents()[9 + 3]);
    // The bitangent is cross(n, t) * w, so a wrong sign in w would point it down. Vertex 9 + 3 is
    // column 3 of the middle row, away from the rims.
    EXPECT_GT(glm::dot(glm::cross(n, t) * mesh.Tangents()[9 + 3].w, glm::vec3(0, 1, 0)), 0.9f);
}

TEST_F(ProceduralCylinderTest, EveryFrameRefillsTheOneMeshThatTheFilterShows) {
    Frames(2);
    const std::shared_ptr<engine::Mesh> first = cylinder->ModelMesh();
    ASSERT_TRUE(first);
    EXPECT_EQ(filter->mesh, first);
    // Only the field is set; the next frame has to pick it up without a call to Rebuild.
    cylinder->radialSegments = 12;
    Frames(1);
    EXPECT_EQ(cylinder->ModelMesh(), first);
    EXPECT_EQ(first->VertexCount(), 13 * 3) << "a change of the fields shows at once";
    // These frames come before the count is read, so that growth caused by the new size is not
    // taken for a steady cost.
    Frames(3);
    const uint64_t before = engine::AllocationCounter::Count();
    Frames(30);
    EXPECT_EQ(engine::AllocationCounter::Count() - before, 0u) << "a steady rebuild allocates nothing";
    EXPECT_EQ(first.use_count(), 3) << "held by the test, the component and the filter only";
}

TEST_F(ProceduralCylinderTest, TheSceneEditorShowsItToo) {
    // The frame runs in edit mode, where the mesh must be built too: 6 columns by 3 rows.
    engine.SetEditMode(true);
    cylinder->radialSegments = 5;
    Frames(1);
    ASSERT_TRUE(cylinder->ModelMesh());
    EXPECT_EQ(cylinder->ModelMesh()->VertexCount(), 6 * 3);
    engine.SetEditMode(false);
}

}  // namespace
