// Steady arena frames allocate nothing: the bot walks, fetches and sucks up the crates, the suction
// lines fly, the HUD counts the dust, and ghost hits flash the screen, all without a heap allocation.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/AllocationCounter.h"
#include "engine/core/Time.h"
#include "game/arena/PlayerController.h"
#include "game/arena/VacuumHead.h"
#include "game/autoplay/ArenaBot.h"
#include "game/sound/GameSound.h"
#include "tests/arena/ArenaSceneFixture.h"

namespace {

using namespace engine;
using namespace game;

class ArenaAllocationTest : public testing_support::ArenaSceneFixture {
protected:
    void SetUp() override {
        ArenaSceneFixture::SetUp();
        expectQuietLog = false;  // the bot says when the panel shows
        GameSound::Prepare();    // as the game does at its start: the clips are made before play
        bot.emplace(*engine, *input);
    }

    /// Allocations of one frame of play (the bot's look and its input included), and of what the test
    /// does to the character in it.
    template <class Extra>
    uint64_t Frame(Extra&& extra) {
        const uint64_t before = AllocationCounter::Count();
        bot->Act();
        extra();
        engine->Frame(FrameTime);
        return AllocationCounter::Count() - before;
    }

    std::optional<game::ArenaBot> bot;  // plays through the context's input, made in SetUp
};

TEST_F(ArenaAllocationTest, PlayingTheRoundBeforeTheGhostsAllocatesNothing) {
    // The first second: the first touch shows the stick's knob, whose quad the interface makes once,
    // and the first hit's sound enters the audio layer's count of plays by name.
    PlayerController& player = *Object("Player").GetComponent<PlayerController>();
    player.GhostHit({1.0f, 0.0f, 0.0f});
    while (Time::GameClock() + 1e-6 < 1.0)
        Frame([] {});
    const VacuumHead& head = *Object("Player/VacuumHead").GetComponent<VacuumHead>();
    struct Allocating {
        double clock;
        uint64_t count;
    };
    std::vector<Allocating> allocating;
    allocating.reserve(512);
    int hits = 0;
    // The spawner's first ghost comes at 6 s; its GPU buffers are made then.
    while (Time::GameClock() + 1e-6 < 5.5) {
        const bool hitNow = hits < 1 && Time::GameClock() > 2.0;
        const uint64_t count = Frame([&] {
            if (hitNow) {
                player.GhostHit({2.0f, 0.0f, 1.0f});
                ++hits;
            }
        });
        if (count != 0)
            allocating.push_back({Time::GameClock(), count});
    }
    EXPECT_EQ(hits, 1);
    EXPECT_GE(head.SwallowedCount(), 2) << "crates were sucked up in the measured frames";
    EXPECT_EQ(player.LivesRemaining(), 1);
    for (const Allocating& frame : allocating)
        ADD_FAILURE() << frame.count << " allocations in the frame at " << frame.clock << " s";
}

TEST_F(ArenaAllocationTest, TheDeathAndTheFadeToGreyAllocateNothing) {
    while (Time::GameClock() + 1e-6 < 1.0)
        Frame([] {});
    PlayerController& player = *Object("Player").GetComponent<PlayerController>();
    player.GhostHit({1.0f, 0.0f, 0.0f});
    player.GhostHit({1.0f, 0.0f, 0.0f});
    while (Time::GameClock() + 1e-6 < 1.5)
        Frame([] {});
    uint64_t allocations = Frame([&] { player.GhostHit({3.0f, 0.0f, 0.0f}); });
    // The panel comes 2 s after the death; up to then the character tumbles and the screen turns grey.
    while (Time::GameClock() + 1e-6 < 3.3)
        allocations += Frame([] {});
    EXPECT_EQ(player.LivesRemaining(), 0);
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
