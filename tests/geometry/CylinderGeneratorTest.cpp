#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Ref.h"
#include "game/geometry/CylinderGenerator.h"
#include "tests/geometry/ReferenceTube.h"
#include "tests/support/GlmExpect.h"

namespace {

using namespace game;

using Points = std::vector<glm::vec3>;

using testing_support::ExpectNear;

std::shared_ptr<engine::Mesh> Build(const Points& points, int corners, float thickness = 1.0f) {
    std::shared_ptr<engine::Mesh> mesh;
    CylinderGenerator::CreateMesh(mesh, &points, corners, thickness);
    return mesh;
}

TEST(CylinderGenerator, TwoPointsGiveTheRingsAndIndicesOfAStraightTube) {
    auto mesh = Build({{0, 0, 0}, {0, 0, 1}}, 4);
    const auto& v = mesh->Vertices();
    ASSERT_EQ(v.size(), 8u);
    // Corner 0 lies along B = cross(N, T) = (0, -1, 0); corners turn by a quarter about +z.
    Points ring = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
    for (size_t j = 0; j < 4; ++j) {
        ExpectNear(v[j], ring[j]);
        ExpectNear(v[4 + j], ring[j] + glm::vec3(0, 0, 1));
    }
    std::vector<uint32_t> expected = {0, 1, 4, 1, 5, 4, 1, 2, 5, 2, 6, 5, 2, 3, 6, 3, 7, 6, 3, 0, 7, 0, 4, 7};
    EXPECT_EQ(mesh->Triangles(0), expected);
}

struct FirstSegment {
    const char* name;
    glm::vec3 direction;
    glm::vec3 corner0;  // thickness · B at the first point
};

void PrintTo(const FirstSegment& c, std::ostream* out) {
    *out << c.name;
}

class FirstFrame : public ::testing::TestWithParam<FirstSegment> {};

TEST_P(FirstFrame, ChoosesItsReferenceByTheAngleToUp) {
    auto mesh = Build({{0, 0, 0}, GetParam().direction}, 4);
    ExpectNear(mesh->Vertices()[0], GetParam().corner0);
}

// Straight up takes r = -forward (normal +x, B +z); at exactly 60 degrees from up dot(t, up) is 0.5,
// which is not above 0.5, so r stays up; straight down collapses the first ring onto its point.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstFrame,
    ::testing::Values(FirstSegment{"Up", {0, 1, 0}, {0, 0, 1}},
                      FirstSegment{"SixtyDegrees", {0, 1, std::sqrt(3.0f)}, {0, -std::sqrt(3.0f) / 2, 0.5f}},
                      FirstSegment{"Down", {0, -1, 0}, {0, 0, 0}}),
    [](const ::testing::TestParamInfo<FirstSegment>& param) { return std::string(param.param.name); });

TEST(CylinderGenerator, AHorizontalPolylineKeepsCorner0AtTheBottomWithoutTwist) {
    Points zigzag = {{0, 0, 0}, {1, 0, 1}, {0, 0, 2}, {2, 0, 3}, {-1, 0, 5}, {-1, 0, 7}};
    auto mesh = Build(zigzag, 8, 0.25f);
    for (size_t i = 0; i < zigzag.size(); ++i) {
        ExpectNear(mesh->Vertices()[i * 8], zigzag[i] + glm::vec3(0, -0.25f, 0));
    }
}

TEST(CylinderGenerator, EveryTriangleFacesAwayFromTheLine) {
    Points bent = {{0, 0, 0}, {0, 0.5f, 1}, {1, 1, 2}, {2, 1, 2.5f}};
    auto mesh = Build(bent, 6, 0.3f);
    const auto& v = mesh->Vertices();
    const auto& t = mesh->Triangles(0);
    for (size_t k = 0; k < t.size(); k += 3) {
        glm::vec3 a = v[t[k]], b = v[t[k + 1]], c = v[t[k + 2]];
        glm::vec3 face = glm::cross(b - a, c - a);
        size_t ring = t[k] / 6;  // the first corner of both triangles of a quad is on the nearer ring
        glm::vec3 centre = (bent[ring] + bent[ring + 1]) * 0.5f;
        EXPECT_GT(glm::dot(face, (a + b + c) / 3.0f - centre), 0.0f) << "triangle " << k / 3;
    }
}

TEST(CylinderGenerator, SizesFollowPointsAndCorners) {
    for (int n : {0, 2, 3, 20}) {
        for (int corners : {-1, 0, 1, 5, 10}) {
            Points points;
            for (int i = 0; i < n; ++i)
                points.push_back({0.1f * i, 0, static_cast<float>(i)});
            auto mesh = Build(points, corners);
            int r = std::max(corners, 0);
            EXPECT_EQ(mesh->VertexCount(), n * r) << n << " points, " << corners << " corners";
            EXPECT_EQ(mesh->IndexCount(), n > 0 ? 6 * r * (n - 1) : 0)
                << n << " points, " << corners << " corners";
        }
    }
}

/// The largest difference, in any component, between the mesh's normals and the engine's
/// recalculation from its positions and triangles.
float NormalsOffRecalculated(const engine::Mesh& mesh) {
    engine::Mesh reference("reference");
    reference.SetVertices(mesh.Vertices());
    reference.SetTriangles(mesh.Triangles(0));
    reference.RecalculateNormals();
    EXPECT_EQ(mesh.Normals().size(), reference.Normals().size());
    float worst = 0.0f;
    for (size_t v = 0; v < std::min(mesh.Normals().size(), reference.Normals().size()); ++v) {
        const glm::vec3 off = glm::abs(mesh.Normals()[v] - reference.Normals()[v]);
        worst = std::max({worst, off.x, off.y, off.z});
    }
    return worst;
}

// A vertex's normal is the recalculated one, from the faces around it: not its ring's direction,
// which differs wherever the line bends (a tail with one sideways step, zig-zags) and leans even on a
// straight tube, whose quads are split one way. The bounds are the recalculated ones.
TEST(CylinderGenerator, NormalsAreTheRecalculatedOnesFromTheFaces) {
    struct Case {
        const char* name;
        Points points;
        int corners;
    };
    Points winding;
    Points sidestep;
    for (int i = 0; i < 40; ++i) {
        float t = static_cast<float>(i) * 0.1f;
        winding.push_back({std::sin(t) * 1.5f, 0.2f + 0.1f * std::sin(t * 0.7f), t});
        sidestep.push_back({i < 20 ? 0.0f : 0.6f, 0.2f, 0.3f * static_cast<float>(i)});
    }
    const Case cases[] = {
        {"straight", {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3.5f}}, 8},
        {"winding", winding, 8},
        {"sidestep", sidestep, 6},
        {"zigzag", {{0, 0, 0}, {1, 0, 1}, {0, 0, 2}, {2, 0, 3}, {-1, 0, 5}, {-1, 0, 7}}, 5},
        {"far from the origin", {{100, 2, 400}, {100.3f, 2, 400.5f}, {100, 2.1f, 401}}, 10},
    };
    const float thickness = 0.1f;
    for (const Case& c : cases) {
        auto mesh = Build(c.points, c.corners, thickness);
        EXPECT_LE(NormalsOffRecalculated(*mesh), 1e-5f) << c.name;
        for (const glm::vec3& normal : mesh->Normals())
            EXPECT_NEAR(glm::length(normal), 1.0f, 1e-5f) << c.name;
        engine::Mesh reference("reference");
        reference.SetVertices(mesh->Vertices());
        reference.RecalculateBounds();
        ExpectNear(mesh->GetBounds().center, reference.GetBounds().center);
        ExpectNear(mesh->GetBounds().extents, reference.GetBounds().extents);
    }
    // One corner per ring gives only flat triangles: no face has a direction, and neither has a normal.
    auto flat = Build({{1, 2, 3}, {1, 2.5f, 4}, {2, 2, 5}}, 1, 2.0f);
    for (const glm::vec3& normal : flat->Normals())
        EXPECT_EQ(normal, glm::vec3(0.0f));
}

template <typename T>
bool SameBytes(const std::vector<T>& built, const std::vector<T>& reference) {
    return built.size() == reference.size() &&
           std::memcmp(built.data(), reference.data(), built.size() * sizeof(T)) == 0;
}

// The lean build writes the bytes of the plain glm one: positions, indices and bounds (and the
// recalculated normals), on a
// straight tube, a tail that winds like the runner's, one that starts straight up, sharp zigzags and a
// full turn back, at corner counts that come and go (the ring tables are kept per count).
TEST(CylinderGenerator, WritesTheBytesOfThePlainBuild) {
    struct Case {
        const char* name;
        Points points;
        int corners;
        float thickness;
    };
    Points winding;
    Points helix;
    for (int i = 0; i < 300; ++i) {
        float t = static_cast<float>(i) * 0.1f;
        winding.push_back({std::sin(t) * 1.5f, 0.2f + 0.1f * std::sin(t * 0.7f), t});
        helix.push_back({0.5f * std::cos(t * 2.0f), 0.3f * t, 0.5f * std::sin(t * 2.0f)});
    }
    const Case cases[] = {
        {"straight", {{0, 0, 0}, {0, 0, 1}}, 4, 1.0f},
        {"winding5", winding, 5, 0.1f},
        {"winding10", winding, 10, 0.1f},
        {"helixUp", helix, 7, 0.25f},
        {"zigzag", {{0, 0, 0}, {1, 0, 1}, {0, 0, 2}, {2, 0, 3}, {-1, 0, 5}, {-1, 0, 7}}, 8, 0.25f},
        {"backAgain", {{0, 0, 0}, {0, 0, 1}, {0, 0.5f, 2}, {0, 0.5f, 1}, {3, -2, 1}}, 3, 0.5f},
        {"oneCorner", {{1, 2, 3}, {1, 2.5f, 4}, {2, 2, 5}}, 1, 2.0f},
        {"winding12", winding, 12, 0.05f},
        {"winding5Again", winding, 5, 0.3f},
    };
    std::shared_ptr<engine::Mesh> mesh;
    for (const Case& c : cases) {
        CylinderGenerator::CreateMesh(mesh, &c.points, c.corners, c.thickness);
        const testing_support::ReferenceTube reference =
            testing_support::BuildReferenceTube(c.points, c.corners, c.thickness);
        EXPECT_TRUE(SameBytes(mesh->Vertices(), reference.positions)) << c.name;
        EXPECT_LE(NormalsOffRecalculated(*mesh), 1e-5f) << c.name;
        EXPECT_EQ(mesh->Triangles(0), reference.indices) << c.name;
        EXPECT_EQ(std::memcmp(&mesh->GetBounds(), &reference.bounds, sizeof(engine::Bounds)), 0) << c.name;
    }
}

TEST(CylinderGenerator, BadInputLeavesTheMeshAsItWas) {
    auto mesh = Build({{0, 0, 0}, {0, 0, 1}}, 4);
    engine::Mesh* same = mesh.get();
    EXPECT_THROW(CylinderGenerator::CreateMesh(mesh, nullptr, 4, 1.0f), engine::MissingReferenceError);
    Points single = {{0, 0, 0}};
    EXPECT_THROW(CylinderGenerator::CreateMesh(mesh, &single, 4, 1.0f), std::out_of_range);
    EXPECT_EQ(mesh.get(), same);
    EXPECT_EQ(mesh->VertexCount(), 8);

    Points longer = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}};
    CylinderGenerator::CreateMesh(mesh, &longer, 4, 1.0f);
    EXPECT_EQ(mesh.get(), same) << "a rebuild refills the mesh in the slot";
    EXPECT_EQ(mesh->VertexCount(), 12);
}

}  // namespace
