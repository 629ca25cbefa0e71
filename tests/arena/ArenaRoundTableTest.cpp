// The arena bot's rounds at seeds 1 to 5, in one table: a good player wins them, a careless one
// loses some.
//
// The rounds are played at 180 x 320 (the bot's gestures follow the screen) with the camera switched
// off: nothing the round or the bot decides reads a pixel, and drawing the world is what a headless
// arena frame costs on a software rasterizer (the dust field's and the ghosts' kernels still run, as
// does everything else), so five rounds of a minute and more take a few seconds each.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/arena/ArenaRound.h"
#include "game/arena/Ghost.h"
#include "game/arena/GhostMarkers.h"
#include "game/arena/PlayerController.h"
#include "game/autoplay/ArenaBot.h"
#include "tests/arena/ArenaSceneFixture.h"

namespace {

using namespace engine;
using namespace game;

struct Outcome {
    uint32_t seed = 0;
    bool won = false;
    bool lost = false;
    float time = 0.0f;
    float share = 0.0f;
    int ghostsEaten = 0;
    int lives = 0;
};

class ArenaRound1Seed : public testing_support::ArenaSceneFixture {
public:
    ArenaRound1Seed(uint32_t roundSeed, bool careless, glm::ivec2 size = {180, 320}) : careless_(careless) {
        screenSize = size;
        seed = roundSeed;
        expectQuietLog = false;
    }

    void TestBody() override {}

    /// Plays the round; `watch` runs after every frame.
    Outcome Play(const std::function<void(ArenaRound1Seed&)>& watch = nullptr, double seconds = 1e9) {
        SetUp();
        Object("Main Camera").GetComponent<Camera>()->SetEnabled(false);
        game::ArenaBot bot(*engine, *input, careless_);
        const ArenaRound& round = *Object("Round").GetComponent<ArenaRound>();
        // A little past the bot's own limit, so that a round it gives up on shows as neither won nor lost.
        while (!bot.Finished() &&
               Time::GameClock() < std::min(seconds, game::ArenaBot::MaxRoundSeconds + 5.0)) {
            bot.Act();
            engine->Frame(FrameTime);
            if (watch)
                watch(*this);
        }
        Outcome outcome{seed,
                        round.Over() && round.Cleared(),
                        round.Over() && !round.Cleared(),
                        round.RoundTime(),
                        round.Share(),
                        round.GhostsEaten(),
                        Object("Player").GetComponent<PlayerController>()->LivesRemaining()};
        TearDown();
        return outcome;
    }

    using ArenaSceneFixture::Object;
    engine::Engine& Engine() { return *engine; }

private:
    bool careless_;
};

std::vector<Outcome> PlaySeeds(bool careless) {
    std::vector<Outcome> table;
    std::printf("%s bot     seed  outcome  time (s)  dust  ghosts eaten  lives\n",
                careless ? "careless" : "good    ");
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        ArenaRound1Seed round(seed, careless);
        const Outcome outcome = round.Play();
        std::printf("%16u  %-7s  %8.1f  %3d%%  %12d  %5d\n", outcome.seed,
                    outcome.won ? "won" : (outcome.lost ? "lost" : "on"), outcome.time,
                    static_cast<int>(outcome.share * 100.0f), outcome.ghostsEaten, outcome.lives);
        table.push_back(outcome);
    }
    std::fflush(stdout);
    return table;
}

TEST(ArenaRoundTable, TheBotWinsEveryRoundOfSeedsOneToFiveWithinThreeMinutes) {
    for (const Outcome& outcome : PlaySeeds(false)) {
        EXPECT_TRUE(outcome.won) << "seed " << outcome.seed;
        EXPECT_LE(outcome.time, 180.0f) << "seed " << outcome.seed;
        // A floor that takes less than a minute to clean is no round at all.
        EXPECT_GE(outcome.time, 50.0f) << "seed " << outcome.seed;
        EXPECT_GT(outcome.ghostsEaten, 0) << "seed " << outcome.seed;
    }
}

TEST(ArenaRoundTable, ACarelessBotThatNeverMindsTheGhostsLosesSomeRounds) {
    int lost = 0;
    for (const Outcome& outcome : PlaySeeds(true)) {
        lost += outcome.lost ? 1 : 0;
        EXPECT_EQ(outcome.ghostsEaten, 0) << "seed " << outcome.seed;
        if (outcome.lost) {
            EXPECT_LE(outcome.lives, 0) << "seed " << outcome.seed;
        }
    }
    EXPECT_GE(lost, 3) << "the ghosts win most of the careless rounds";
}

TEST(ArenaRoundTable, EveryGhostThatHitsWasOnScreenOrMarkedForASecondBefore) {
    // The careless bot is hit the most: every hit is checked against when its ghost was first shown.
    int hitsSeen = 0;
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        ArenaRound1Seed round(seed, true);
        std::map<uint32_t, double> firstShown;  // by the ghost's object slot
        std::map<uint32_t, bool> wasAttacking;
        int lives = 3;
        round.Play([&](ArenaRound1Seed& arena) {
            const GhostMarkers& markers = *arena.Object("Canvas").GetComponent<GhostMarkers>();
            const int now = arena.Object("Player").GetComponent<PlayerController>()->LivesRemaining();
            for (const auto& object : arena.Engine().ActiveScene().Objects()) {
                const Ghost* ghost = object->GetComponent<Ghost>();
                if (ghost == nullptr || !object->ActiveInHierarchy())
                    continue;
                const uint32_t slot = object->Id().slot;
                if (markers.Shows(object->Id()) && !firstShown.contains(slot))
                    firstShown[slot] = Time::GameClock();
                const bool lunged = ghost->Attacking() && !wasAttacking[slot];
                wasAttacking[slot] = ghost->Attacking();
                if (lunged && now < lives && lives > 0) {
                    ++hitsSeen;
                    ASSERT_TRUE(firstShown.contains(slot)) << "seed " << seed << ": a ghost hit unseen";
                    EXPECT_GE(Time::GameClock() - firstShown[slot], 1.0)
                        << "seed " << seed << ": a ghost hit at " << Time::GameClock() << " s, shown from "
                        << firstShown[slot] << " s";
                }
            }
            lives = now;
        });
    }
    EXPECT_GE(hitsSeen, 6) << "three careless rounds, three lives each";
}

TEST(ArenaRoundTable, TheBotPlaysTheSameOnASmallAndALargeScreen) {
    // Its stick finger goes down at the same share of the screen and is pushed by the stick's size on
    // that screen, so the round follows the same path.
    std::vector<glm::vec3> paths[2];
    const glm::ivec2 sizes[2] = {{180, 320}, {720, 1280}};
    for (int i = 0; i < 2; ++i) {
        ArenaRound1Seed round(2, false, sizes[i]);
        round.Play(
            [&](ArenaRound1Seed& arena) {
                paths[i].push_back(arena.Object("Player").GetTransform().Position());
            },
            20.0);
    }
    ASSERT_EQ(paths[0].size(), paths[1].size());
    float apart = 0.0f;
    for (size_t f = 0; f < paths[0].size(); ++f)
        apart = std::max(apart, glm::distance(paths[0][f], paths[1][f]));
    EXPECT_LT(apart, 0.05f) << "the two rounds part ways";
    EXPECT_GT(glm::distance(paths[0].front(), paths[0].back()), 1.0f) << "the bot walked";
}

}  // namespace
