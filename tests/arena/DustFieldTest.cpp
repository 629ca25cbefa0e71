#include "game/arena/DustManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "ArenaGpuFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/arena/ArenaRound.h"
#include "game/arena/PlayerController.h"

namespace game {

class DustManagerProbe {
public:
    static std::array<uint32_t, 5> Arguments(const DustManager& dust) {
        std::array<uint32_t, 5> values{};
        dust.argsBuffer.GetData(values.data(), sizeof(values));
        return values;
    }
    static uint32_t CountOnTheGpu(const DustManager& dust) {
        uint32_t value = 0;
        dust.numParticlesConsumedBuffer.GetData(&value, sizeof(value));
        return value;
    }
    static bool ReadBackPending(const DustManager& dust) { return dust.readbackRequest.Pending(); }
};

}  // namespace game

namespace {

using namespace game;

class DustFieldTest : public testing_support::ArenaGpuFixture {
protected:
    DustManager& Dust() { return *Object("Dust").GetComponent<DustManager>(); }
};

TEST_F(DustFieldTest, TheFieldIsSizedForTheGpuAndDrawnFromItsOwnArguments) {
    Frames(2);
    DustManager& dust = Dust();
    // Headless CI draws on llvmpipe: the phone-sized field shrinks to the software figure.
    EXPECT_EQ(dust.numParticles, dust.softwareRasterizerParticles);
    const std::array<uint32_t, 5> arguments = DustManagerProbe::Arguments(dust);
    EXPECT_EQ(arguments[0], static_cast<uint32_t>(dust.mesh->SubMeshIndexCount(0)));
    EXPECT_EQ(arguments[1], static_cast<uint32_t>(dust.numParticles));
    EXPECT_EQ(arguments[2], 0u);
    EXPECT_EQ(arguments[3], 0u);
    EXPECT_EQ(arguments[4], 0u);
}

TEST_F(DustFieldTest, TheVacuumSwallowsDustOnlyInDustModeAndTheRoundShowsTheShare) {
    // Walk through the drifts by the east wall with the head in dust mode.
    Key(engine::KeyCode::D, true);
    RunUntil(2.0);
    Key(engine::KeyCode::D, false);
    RunUntil(2.5);
    DustManager& dust = Dust();
    const uint32_t swallowed = DustManagerProbe::CountOnTheGpu(dust);
    EXPECT_GT(swallowed, 100u);
    // The read-back trails the GPU by a frame or two, never ahead of it.
    EXPECT_LE(dust.ConsumedCount(), swallowed);
    EXPECT_GT(dust.ConsumedCount(), 0u);
    const engine::Text& label = *Object("Canvas/Dust/Percent").GetComponent<engine::Text>();
    EXPECT_NE(label.text, "0%");

    // Holding space swings the head into ghost-eating mode: no more dust goes in while walking on.
    Key(engine::KeyCode::Space, true);
    RunUntil(3.0);
    const uint32_t before = DustManagerProbe::CountOnTheGpu(dust);
    Key(engine::KeyCode::Space, false);
    Key(engine::KeyCode::Space, true);
    Key(engine::KeyCode::W, true);
    RunUntil(4.0);
    EXPECT_EQ(DustManagerProbe::CountOnTheGpu(dust), before);
}

TEST_F(DustFieldTest, WithoutProgressUpdatesTheCountIsNotReadBack) {
    DustManager& dust = Dust();
    dust.updateProgress = false;
    Key(engine::KeyCode::D, true);
    RunUntil(2.0);
    EXPECT_GT(DustManagerProbe::CountOnTheGpu(dust), 0u);
    EXPECT_EQ(dust.ConsumedCount(), 0u);
    // Only the read-back of the start step was made, and nobody has collected it.
    EXPECT_TRUE(DustManagerProbe::ReadBackPending(dust));
    dust.updateProgress = true;
    Frames(5);
    EXPECT_GT(dust.ConsumedCount(), 0u);
}

TEST_F(DustFieldTest, TheRoundEndsWithAPanelAfterTheCharactersDeathAndRestarts) {
    RunUntil(0.5);
    PlayerController& player = *Object("Player").GetComponent<PlayerController>();
    for (int hit = 0; hit < 3; ++hit)
        player.GhostHit(glm::vec3(0.0f));
    const double death = engine::Time::GameClock();
    engine::SceneObject& panel = Object("Canvas/Round Panel");
    while (!panel.ActiveSelf() && engine::Time::GameClock() < death + 5.0)
        Frames(1);
    EXPECT_NEAR(engine::Time::GameClock() - death, 2.0, 0.05);
    EXPECT_EQ(Object("Canvas/Round Panel/Title").GetComponent<engine::Text>()->text, "GAME OVER");
    Object("Round").GetComponent<ArenaRound>()->Restart();
    Frames(2);
    EXPECT_FALSE(Object("Canvas/Round Panel").ActiveSelf());
    EXPECT_EQ(Object("Player").GetComponent<PlayerController>()->LivesRemaining(), 3);
}

}  // namespace
