// The autoplay bot in the arena: it plays only through the input system, as a player would.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/render/Camera.h"
#include "game/arena/ArenaRound.h"
#include "game/arena/DustManager.h"
#include "game/arena/PlayerController.h"
#include "game/arena/VacuumHead.h"
#include "game/autoplay/ArenaBot.h"
#include "game/autoplay/Autoplayer.h"
#include "tests/arena/ArenaSceneFixture.h"

namespace {

using namespace engine;
using namespace game;

class ArenaBotTest : public testing_support::ArenaSceneFixture {
protected:
    void SetUp() override {
        ArenaSceneFixture::SetUp();
        expectQuietLog = false;  // the bot says what it saw
        // The bot reads no pixel: the camera places and projects but draws nothing, which is most of
        // what an arena frame costs on a software rasterizer.
        Object("Main Camera").GetComponent<Camera>()->SetEnabled(false);
        bot = std::make_unique<game::ArenaBot>(*engine, *input);
    }

    /// Plays frames with the bot until `done` holds or the game clock reaches `seconds`; records where
    /// the character went and what the input held.
    void PlayUntil(
        double seconds, const std::function<bool()>& done = [] { return false; }) {
        while (Time::GameClock() + 1e-6 < seconds && !done()) {
            bot->Act();
            engine->Frame(FrameTime);
            path.push_back(Object("Player").GetTransform().Position());
            spaceFrames += Input::KeyHeld(KeyCode::Space) ? 1 : 0;
        }
    }

    std::unique_ptr<game::ArenaBot> bot;
    std::vector<glm::vec3> path;
    int spaceFrames = 0;
};

TEST_F(ArenaBotTest, TheArenaHasItsBot) {
    std::unique_ptr<game::Autoplayer> picked = game::Autoplayer::ForScene("arena", *engine, *input);
    EXPECT_NE(dynamic_cast<game::ArenaBot*>(picked.get()), nullptr);
}

TEST_F(ArenaBotTest, WalksTheArenaAndSucksUpTheLooseObjects) {
    const VacuumHead& head = *Object("Player/VacuumHead").GetComponent<VacuumHead>();
    const DustManager& dust = *Object("Dust").GetComponent<DustManager>();
    PlayUntil(9.0);

    // Walked about, not just in place, and always inside the walls.
    float travelled = 0.0f;
    // Sums the steps on the floor plane, leaving height out, so bobbing up and down does not count
    // as walking.
    for (size_t i = 1; i < path.size(); ++i)
        travelled += glm::distance(glm::vec2(path[i].x, path[i].z), glm::vec2(path[i - 1].x, path[i - 1].z));
    EXPECT_GT(travelled, 8.0f);
    for (const glm::vec3& at : path) {
        // The larger of the two coordinates is compared because the walls form a square: a corner
        // position such as (5.9, 5.9) is inside, though more than 6 from the centre.
        EXPECT_LT(std::max(std::abs(at.x), std::abs(at.z)), 6.0f);
    }
    // Held space at the crates and barrels, and they went in.
    EXPECT_GT(spaceFrames, 30);
    EXPECT_GE(head.SwallowedCount(), 3);
    EXPECT_GE(bot->ObjectsFetched(), 2);
    EXPECT_GT(dust.ConsumedCount(), 0) << "walking in the dust pose sucks up dust";
    EXPECT_FALSE(bot->Finished());
}

TEST_F(ArenaBotTest, MeetsTheFirstGhostWithTheHeadUp) {
    PlayUntil(24.0, [&] {
        return bot->GhostsEngaged() > 0 && bot->CurrentGoal() == game::ArenaBot::Goal::EatGhost;
    });
    ASSERT_GT(bot->GhostsEngaged(), 0) << "the first ghost comes in from 8 s on";
    const int before = spaceFrames;
    PlayUntil(Time::GameClock() + 0.5);
    EXPECT_GE(spaceFrames - before, 25) << "it stands and eats rather than walking on";
    EXPECT_TRUE(Object("Player/VacuumHead").GetComponent<VacuumHead>()->InGhostEatingMode());
}

TEST_F(ArenaBotTest, StopsAtTheRoundsPanelWithItsFingerUp) {
    PlayUntil(1.0);
    ASSERT_GT(Input::TouchCount(), 0) << "the stick finger is down";
    PlayerController& player = *Object("Player").GetComponent<PlayerController>();
    // Three hits use up all three lives before another frame runs.
    for (int hit = 0; hit < 3; ++hit)
        player.GhostHit({1.0f, 0.0f, 0.0f});
    const ArenaRound& round = *Object("Round").GetComponent<ArenaRound>();
    PlayUntil(6.0, [&] { return bot->Finished(); });
    EXPECT_TRUE(round.Over());
    EXPECT_TRUE(bot->SawPanel());
    ASSERT_TRUE(bot->Finished());
    EXPECT_EQ(bot->CurrentGoal(), game::ArenaBot::Goal::Over);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::KeyHeld(KeyCode::Space));
    const game::Autoplayer::Span run = bot->FirstRun();
    EXPECT_GT(run.firstPress, 0);
    EXPECT_GT(run.result, run.firstPress);
    // Compared in frames: a second and a half is 90 of them, and 80 leaves some slack.
    EXPECT_GE(run.answered, run.result + 80) << "the panel is watched for a second and a half";
    // A reverse search limited to position 0 tests whether the line begins with the text; the
    // frame number after it is left open.
    EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(), [](const std::string& line) {
        return line.rfind("Autoplay: the round's panel shows at frame", 0) == 0;
    }));
}

}  // namespace
