/*
 * Generates plank floors and checks them through the transforms, materials and components of the
 * planks under the spawner's holder, without looking at pixels. The tests configure a spawner,
 * trigger generation either directly or through its frame step, and then copy the planks out for
 * comparison. Between them they cover the tiling of the area, repeatability from a seed,
 * replacement of the old floor and the shared random generator being left as it was.
 */
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/ResourceStore.h"
#include "game/GameRegistry.h"
#include "game/arena/FloorSpawner.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using namespace game;

// A copy by value, so a snapshot stays usable after the next generation has replaced the plank
// objects it was taken from.
struct Plank {
    glm::vec3 position;
    glm::vec3 scale;
    Color color;
};

/// Materials need the GL driver: a headless context on Mesa.
class FloorSpawnerTest : public testing_support::EngineFixture {
protected:
    static EngineContext::Options SmallScreen() {
        EngineContext::Options options = EngineContext::Options::NoSystems();
        options.graphics = EngineContext::Graphics::Headless;
        options.width = 64;
        options.height = 64;
        options.ui = false;
        return options;
    }

    // The types are registered before any test makes a component, and the asset root is given from
    // the source directory so that loading does not depend on where the test is started.
    FloorSpawnerTest() : EngineFixture(SmallScreen()) {
        RegisterEngineTypes();
        game::RegisterGameTypes();
        ResourceStore::SetRoot(std::filesystem::path(FUSE_SOURCE_DIR) / "assets");
    }

    // Only configures the spawner; the test itself calls Generate or sets needsUpdate. The palette
    // colours have an alpha of 1, which the colour test relies on.
    FloorSpawner& Spawner(glm::vec2 size, glm::vec2 lengths, float noise = 0.2f) {
        SceneObject& object = Make("Floor");
        FloorSpawner& spawner = object.AddComponent<FloorSpawner>();
        spawner.size = size;
        spawner.plankLengthMinMax = lengths;
        spawner.seed = 77;
        spawner.noise = noise;
        spawner.cols = {{0.6f, 0.4f, 0.2f, 1.0f}, {0.5f, 0.3f, 0.1f, 1.0f}, {0.7f, 0.5f, 0.3f, 1.0f}};
        spawner.material = Material::Default();
        return spawner;
    }

    // Needs a generated floor, since it dereferences the holder. Planks come back in child order,
    // which the length and repeatability checks depend on.
    static std::vector<Plank> Planks(const FloorSpawner& spawner) {
        std::vector<Plank> planks;
        const Transform& holder = *spawner.holder;
        for (size_t i = 0; i < holder.ChildCount(); ++i) {
            const Transform& plank = holder.Child(i);
            planks.push_back({plank.Position(), plank.LocalScale(),
                              plank.Owner().GetComponent<MeshRenderer>()->material->GetColor()});
        }
        return planks;
    }
};

TEST_F(FloorSpawnerTest, ColumnsFillTheAreaWithoutGapOrOverlap) {
    FloorSpawner& spawner = Spawner({4.0f, 3.0f}, {0.4f, 1.3f});
    spawner.Generate();
    // Keyed by the exact x, so planks of one column must share the very same float or they would
    // count as extra columns. The map also sorts by x, matching the ascending centres below.
    std::map<float, std::vector<Plank>> columns;
    for (const Plank& plank : Planks(spawner))
        columns[plank.position.x].push_back(plank);
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_FALSE(spawner.holder->Child(0).Owner().GetComponent<MeshRenderer>()->castShadows);
    EXPECT_EQ(spawner.holder->Child(0).Owner().GetComponent<Collider>(), nullptr);
    const float centres[] = {-1.5f, -0.5f, 0.5f, 1.5f};
    size_t c = 0;
    for (auto& [x, planks] : columns) {
        EXPECT_FLOAT_EQ(x, centres[c++]);
        // Walks the column from its near edge at -3 / 2: each plank must begin where the one
        // before ended, so both a gap and an overlap fail.
        float z = -1.5f;
        for (const Plank& plank : planks) {
            EXPECT_NEAR(plank.position.z - plank.scale.z * 0.5f, z, 1e-5f) << "column " << x;
            EXPECT_EQ(plank.position.y, 0.0f);
            EXPECT_EQ(plank.scale.x, 1.0f);
            EXPECT_EQ(plank.scale.y, 0.01f);
            EXPECT_LE(plank.scale.z, 1.3f + 1e-6f);
            z += plank.scale.z;
        }
        EXPECT_NEAR(z, 1.5f, 0.01f) << "column " << x;
    }
}

TEST_F(FloorSpawnerTest, FixedLengthsLeaveOneShortPlankAtTheEnd) {
    FloorSpawner& spawner = Spawner({2.0f, 3.0f}, {2.0f, 2.0f});
    spawner.Generate();
    std::vector<float> lengths;
    for (const Plank& plank : Planks(spawner))
        lengths.push_back(plank.scale.z);
    // Each column is 3 long: one plank of 2, then the remaining 1. The area is two columns wide,
    // so the pair appears twice.
    EXPECT_EQ(lengths, (std::vector<float>{2.0f, 1.0f, 2.0f, 1.0f}));
}

TEST_F(FloorSpawnerTest, TheSameSeedGivesTheSamePlanksAndNoNoiseThePaletteColours) {
    FloorSpawner& spawner = Spawner({6.0f, 5.0f}, {0.5f, 2.0f});
    spawner.Generate();
    const std::vector<Plank> first = Planks(spawner);
    spawner.Generate();
    ASSERT_EQ(spawner.GetTransform().ChildCount(), 1u) << "the old Holder is replaced";
    EXPECT_EQ(spawner.GetTransform().Child(0).Owner().Name(), "Holder");
    const std::vector<Plank> second = Planks(spawner);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        // Compared exactly, without tolerance: the same seed must repeat every value bit for bit.
        EXPECT_EQ(first[i].position, second[i].position);
        EXPECT_EQ(first[i].scale, second[i].scale);
        EXPECT_EQ(first[i].color, second[i].color);
    }

    spawner.noise = 0.0f;
    spawner.Generate();
    for (const Plank& plank : Planks(spawner)) {
        // Alpha is left out of the match because it differs from the palette: 1 there, 1 + 1 = 2
        // on the plank.
        const bool fromPalette = std::any_of(spawner.cols.begin(), spawner.cols.end(), [&](const Color& c) {
            return c.r == plank.color.r && c.g == plank.color.g && c.b == plank.color.b;
        });
        EXPECT_TRUE(fromPalette);
        EXPECT_EQ(plank.color.a, 2.0f) << "alpha gains one";
    }
}

TEST_F(FloorSpawnerTest, RegeneratingInTheFrameStepKeepsTheGamesRandomSequence) {
    FloorSpawner& spawner = Spawner({3.0f, 3.0f}, {0.5f, 1.0f});
    spawner.autoUpdate = true;
    spawner.needsUpdate = true;
    Random::InitState(5);
    // The generator is shared by the whole game, so a floor regenerated in mid-play must leave its
    // state unchanged, whatever it draws for itself.
    const Random::State before = Random::GetState();
    Frames(1);
    EXPECT_FALSE(spawner.needsUpdate);
    ASSERT_TRUE(spawner.holder);
    EXPECT_GT(spawner.holder->ChildCount(), 0u);
    EXPECT_EQ(Random::GetState(), before);

    spawner.needsUpdate = true;  // again, with the first floor in place
    Frames(1);
    ASSERT_EQ(spawner.GetTransform().ChildCount(), 1u);
    EXPECT_EQ(spawner.GetTransform().Child(0).Owner().Name(), "Holder");
    // The reference must have moved on to the new holder and not still name the replaced one.
    EXPECT_EQ(&spawner.GetTransform().Child(0), spawner.holder.Get());
}

}  // namespace
