// The arena as a player sees it: the plank floor with its dust, a ghost's swarm, the character and the
// hose, through FXAA and the colour effect, compared with a reference image.
#include <gtest/gtest.h>

#include <vector>

#include "ArenaGpuFixture.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "tests/render/ReferenceImage.h"

namespace {

class ArenaImageTest : public testing_support::ArenaGpuFixture {};

TEST_F(ArenaImageTest, DustGhostAndCharacterThroughTheEffectChain) {
    RunUntil(0.5);
    // A ghost in view before the spawner's first, so the picture does not wait six seconds for one.
    engine::SceneObject& ghost = scenes->Templates().Get("Ghost");
    engine::Instantiate(ghost, glm::vec3(2.0f, 0.5f, 2.5f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Walk through the drifts by the east wall, swallowing dust.
    Key(engine::KeyCode::D, true);
    RunUntil(1.5);
    Key(engine::KeyCode::D, false);
    RunUntil(2.0);
    std::vector<uint8_t> pixels;
    graphics->ReadPixels(pixels);
    EXPECT_EQ(render_testing::CompareWithReference("arena_dust_ghost_fxaa", 180, 320, pixels), "");
}

}  // namespace
