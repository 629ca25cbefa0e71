/*
 * Simulates hanging cloths frame by frame and checks the particle positions, the mesh built from
 * them and the handling of listed sphere colliders. The fixture tests share one physics scene per
 * test and build their cloth through Cape, while HangFor builds a whole engine per call so that
 * two runs can be compared bit by bit. Colliders act on the cloth through its list, so a test sets
 * the list first, then runs frames, then reads the particles.
 */
#include "engine/cloth/Cloth.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "tests/physics/PhysicsFixture.h"
#include "tests/support/Systems.h"

namespace engine {
namespace {

using testing_support::PhysicsFixture;

constexpr glm::vec3 Top{0.0f, 3.0f, 0.0f};

class ClothTest : public PhysicsFixture {
protected:
    Cloth& Cape() {
        Cloth& cloth = Make("Cape", Top).AddComponent<Cloth>();
        return cloth;
    }
    static float Lowest(const Cloth& cloth) {
        float lowest = 1e9f;
        for (const glm::vec3& p : cloth.Particles())
            lowest = std::min(lowest, p.y);
        return lowest;
    }
};

TEST_F(ClothTest, HangsUnderGravityFromItsPinnedTopRowAndFollowsItsObject) {
    Cloth& cloth = Cape();
    cloth.externalAcceleration = {0.0f, 0.0f, 2.0f};  // a breeze so that it does not hang in its own plane
    Simulate(3.0f);
    const int columns = cloth.columns;
    const std::vector<glm::vec3>& particles = cloth.Particles();
    ASSERT_EQ(particles.size(), static_cast<size_t>(columns * cloth.rows));
    for (int c = 0; c < columns; ++c) {
        // Particles are stored row by row from the top, so the first `columns` entries are the
        // pinned row. Their height must match exactly because the simulation may not move them.
        EXPECT_EQ(particles[static_cast<size_t>(c)].y, Top.y);
        EXPECT_NEAR(particles[static_cast<size_t>(c)].x, -0.5f + static_cast<float>(c) / (columns - 1),
                    1e-5f);
    }
    // Counting back from the end lands in the bottom row; with an odd number of columns, say 11,
    // it steps back 5 from the last and hits the exact middle.
    const glm::vec3 bottomMiddle = particles[particles.size() - 1 - static_cast<size_t>(columns / 2)];
    EXPECT_NEAR(glm::length(bottomMiddle - Top), cloth.length, 0.05f) << "hanging, barely stretched";
    EXPECT_LT(bottomMiddle.y, Top.y - 0.9f * cloth.length);
    EXPECT_GT(bottomMiddle.z, 0.05f) << "blown by the external acceleration";

    const std::shared_ptr<Mesh>& mesh = cloth.GetMesh();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(cloth.Owner().GetComponent<MeshFilter>()->mesh, mesh);
    EXPECT_EQ(mesh->VertexCount(), static_cast<int>(2 * particles.size())) << "one copy per side";
    // A grid cell has two triangles of three indices on each of two sides, 12 in all: a grid of 3
    // by 3 particles has 4 cells and 48 indices.
    EXPECT_EQ(mesh->Triangles().size(), static_cast<size_t>(12 * (columns - 1) * (cloth.rows - 1)));
    // Particles are in world space and mesh vertices in the object's local space, so the particle
    // is transformed before the two are compared.
    EXPECT_NEAR(
        glm::length(mesh->Vertices().back() - cloth.GetTransform().InverseTransformPoint(particles.back())),
        0.0f, 1e-5f);
    // Vertex i and vertex i + particle count are the same particle seen from the two sides, hence
    // the opposite normals.
    EXPECT_EQ(mesh->Normals()[0], -mesh->Normals()[particles.size()]);

    cloth.GetTransform().SetPosition(Top + glm::vec3(2.0f, 0.0f, 0.0f));
    Simulate(3.0f);
    EXPECT_NEAR(cloth.Particles()[0].x, 1.5f, 1e-5f);
    // The free corner gets a looser tolerance than the pinned one, as it may still swing after the
    // move.
    EXPECT_NEAR(cloth.Particles().back().x, 2.5f, 0.1f);
}

// A listed collider: a sphere, or a capsule spanning two spheres; the cloth drapes over it.
struct ObstacleCase {
    const char* name;
    bool capsule;
};

void PrintTo(const ObstacleCase& c, std::ostream* out) {
    *out << c.name;
}

class ListedColliderTest : public ClothTest, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(ListedColliderTest, TheClothNeverEntersIt) {
    const float radius = 0.25f;
    SphereCollider& a =
        Sphere("A", GetParam().capsule ? glm::vec3(-0.4f, 2.4f, 0.1f) : glm::vec3(0.0f, 2.4f, 0.1f), radius);
    // B is created in both cases, but the sphere case leaves it out of the list.
    SphereCollider& b = Sphere("B", glm::vec3(0.4f, 2.4f, 0.1f), radius);
    Cloth& cloth = Cape();
    cloth.SetSphereColliders(
        {GetParam().capsule ? ClothSphereColliderPair(&a, &b) : ClothSphereColliderPair(&a)});
    const glm::vec3 from = a.WorldSphereCenter();
    const glm::vec3 to = GetParam().capsule ? b.WorldSphereCenter() : from;
    auto distance = [&](glm::vec3 p) {
        const glm::vec3 axis = to - from;
        // Distance to the segment between the centres. For a single sphere the axis has zero
        // length, and t = 0 avoids dividing by zero. For the capsule, a point at x = 0.8 gives t =
        // 1.2 / 0.8 = 1.5, clamped to 1, so it is measured from B.
        const float t = glm::dot(axis, axis) > 0.0f
                            ? glm::clamp(glm::dot(p - from, axis) / glm::dot(axis, axis), 0.0f, 1.0f)
                            : 0.0f;
        return glm::length(p - (from + axis * t));
    };
    float closest = 1e9f;
    for (int frame = 0; frame < 180; ++frame) {
        Frames(1);
        for (const glm::vec3& p : cloth.Particles()) {
            closest = std::min(closest, distance(p));
            // Checked after each frame, so that a brief dip into the collider fails too and not
            // just a bad resting pose.
            ASSERT_GE(distance(p), radius + cloth.thickness - 1e-4f) << "frame " << frame;
        }
    }
    // Without this bound the test would also pass if the cloth stayed clear of the collider
    // altogether.
    EXPECT_LT(closest, radius + cloth.thickness + 0.01f) << "the cloth lies on it";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ListedColliderTest,
                         ::testing::Values(ObstacleCase{"sphere", false}, ObstacleCase{"capsule", true}),
                         [](const auto& param) { return std::string(param.param.name); });

// Two calls differ just by the unlisted sphere. The particles are returned by value because the
// engine that owns the cloth is destroyed on return.
std::vector<glm::vec3> HangFor(float seconds, bool withUnlistedSphere) {
    EngineContext context(testing_support::Only({.physics = true}));
    Engine& engine = context.GetEngine();
    if (withUnlistedSphere) {
        SceneObject& object = engine.ActiveScene().CreateObject("Unlisted");
        object.GetTransform().SetPosition({0.0f, 2.4f, 0.0f});
        object.AddComponent<SphereCollider>().radius = 0.3f;
    }
    SceneObject& cape = engine.ActiveScene().CreateObject("Cape");
    cape.GetTransform().SetPosition(Top);
    cape.AddComponent<Cloth>();
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame)
        engine.Frame(1.0f / 60.0f);
    return cape.GetComponent<Cloth>()->Particles();
}

TEST(ClothColliders, TheClothPassesThroughAColliderThatIsNotListed) {
    const std::vector<glm::vec3> alone = HangFor(2.0f, false);
    const std::vector<glm::vec3> beside = HangFor(2.0f, true);
    ASSERT_EQ(alone.size(), beside.size());
    // Bitwise equality is stricter than a tolerance: even a tiny influence of the sphere would
    // show. It requires two identical runs to give identical floats.
    EXPECT_EQ(std::memcmp(alone.data(), beside.data(), alone.size() * sizeof(glm::vec3)), 0);
    const bool inside = std::any_of(beside.begin(), beside.end(), [](glm::vec3 p) {
        return glm::length(p - glm::vec3(0.0f, 2.4f, 0.0f)) < 0.3f;
    });
    EXPECT_TRUE(inside) << "it hangs through the sphere";
}

TEST_F(ClothTest, TheListIsReadAndReplacedAsAWholeCopy) {
    SphereCollider& a = Sphere("A", {0.0f, 2.4f, 0.0f}, 0.3f);
    SphereCollider& b = Sphere("B", {0.0f, 1.0f, 0.0f}, 0.3f);
    Cloth& cloth = Cape();
    cloth.SetSphereColliders({ClothSphereColliderPair(&a)});

    std::vector<ClothSphereColliderPair> pairs = cloth.SphereColliders();
    // A pair made from one collider leaves its second member empty, which the last check below
    // reads back as null.
    pairs.emplace_back(&b);
    EXPECT_EQ(cloth.SphereColliders().size(), 1u) << "changing the copy leaves the cloth's list";
    cloth.SetSphereColliders(pairs);
    pairs.clear();
    ASSERT_EQ(cloth.SphereColliders().size(), 2u);
    EXPECT_EQ(cloth.SphereColliders()[1].first.Get(), &b);
    EXPECT_EQ(cloth.SphereColliders()[1].second.Get(), nullptr);
}

TEST_F(ClothTest, DeactivatingAListedCollidersObjectLetsTheClothThrough) {
    SphereCollider& a = Sphere("A", {0.0f, 2.4f, 0.0f}, 0.3f);
    Cloth& cloth = Cape();
    cloth.SetSphereColliders({ClothSphereColliderPair(&a)});
    Simulate(2.0f);
    // Reads the live particles at each call, so the same check serves before and after the
    // deactivation.
    auto inside = [&] {
        return std::any_of(cloth.Particles().begin(), cloth.Particles().end(),
                           [&](glm::vec3 p) { return glm::length(p - a.WorldSphereCenter()) < 0.3f; });
    };
    EXPECT_FALSE(inside());
    // The collider stays in the cloth's list; it is its inactive object that takes it out of the
    // simulation.
    a.Owner().SetActive(false);
    Simulate(2.0f);
    EXPECT_TRUE(inside());
}

}  // namespace
}  // namespace engine
