// The first level's hazards in the level scene: they wake only as the runner comes near, and running
// into a deadly one ends the run.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/AllocationCounter.h"
#include "engine/services/SavedSettings.h"

#include "engine/core/Time.h"
#include "game/runner/character/Player.h"
#include "game/runner/hazards/Backward.h"
#include "game/runner/hazards/MoveLeft.h"
#include "game/runner/hazards/MoveRight.h"
#include "game/runner/level/GameManager.h"
#include "tests/runner/RunnerLevelFixture.h"

using namespace engine;
using namespace game;

namespace {

class HazardLevel : public testing_support::RunnerLevelFixture {
protected:
    glm::vec3 PlayerPosition() { return Object("Player").GetTransform().Position(); }
    glm::vec3 HazardPosition(const std::string& name) {
        return Object("Levels/Level 1/Hazards/" + name).GetTransform().Position();
    }
    /// Runs frames until the runner has passed `z`, or the run has ended.
    void RunToZ(float z) {
        while (PlayerPosition().z < z && !Runner().isPlayerDead && Time::GameClock() < 60.0)
            Frames(1);
    }
    Player& Runner() { return Required(Object("Player").GetComponent<Player>(), "player"); }
};

TEST_F(HazardLevel, WallsWakeAsTheRunnerComesNearAndTheBlockInTheMiddleLaneKillsIt) {
    LoadLevel();
    // Start the level, then hold in the middle lane all the way.
    Play("at 0.2 press 360 900\nat 0.3 release\nat 0.5 press 360 900\n");
    MoveLeft& wall =
        Required(Object("Levels/Level 1/Hazards/Sliding Wall 0").GetComponent<MoveLeft>(), "wall");
    MoveRight& otherWall =
        Required(Object("Levels/Level 1/Hazards/Sliding Wall 1").GetComponent<MoveRight>(), "wall");
    Backward& block =
        Required(Object("Levels/Level 1/Hazards/Retreating Block").GetComponent<Backward>(), "block");
    const float wallZ = HazardPosition("Sliding Wall 0").z;

    // The wall measures along the track only: 12 units before it, it still waits.
    RunToZ(wallZ - 12.0f - 0.2f);
    ASSERT_FALSE(Runner().isPlayerDead);
    EXPECT_FALSE(wall.IsMovingStarted());
    EXPECT_FLOAT_EQ(HazardPosition("Sliding Wall 0").x, 2.7f);
    RunToZ(wallZ - 12.0f + 0.2f);
    EXPECT_TRUE(wall.IsMovingStarted());
    RunUntil(Time::GameClock() + 0.7);
    EXPECT_NEAR(HazardPosition("Sliding Wall 0").x, 1.2f, 1e-4f) << "slid into the right lane";
    EXPECT_FALSE(otherWall.IsMovingStarted()) << "the next wall, 20 units on, still sleeps";
    EXPECT_FALSE(block.IsMovingStarted());

    // Straight on in the middle lane: the block there backs away as the runner comes, but not far enough.
    RunToZ(200.0f);
    ASSERT_TRUE(Runner().isPlayerDead) << "the run ends on the block";
    const glm::vec3 blockAt = HazardPosition("Retreating Block");
    EXPECT_TRUE(block.IsMovingStarted());
    EXPECT_NEAR(PlayerPosition().z, blockAt.z, 1.0f) << "it died at the block";
    RunUntil(Time::GameClock() + 1.1);
    EXPECT_TRUE(Object("Canvas/Panel Level Fail").ActiveSelf());
}

struct StandCase {
    const char* what;
    float x;  // where the runner stands at the pendulum's z
    bool dies;
};

void PrintTo(const StandCase& c, std::ostream* out) {
    *out << c.what;
}

class PendulumSweep : public HazardLevel, public ::testing::WithParamInterface<StandCase> {};

TEST_P(PendulumSweep, TheSwingingBobCarriesItsColliderIntoTheRunnersLane) {
    // The third level's last pendulum swings from the start, over the right of the track.
    SavedSettings::SetInt("level", 2);
    LoadLevel();
    Transform& bob = Object("Levels/Level 3/Hazards/Pendulum 1/Bob").GetTransform();
    const float z = bob.Position().z;
    Object("Player").GetTransform().SetPosition({GetParam().x, 0.0f, z});
    float nearestX = 10.0f;
    while (Time::GameClock() < 3.0 && !Runner().isPlayerDead) {
        Frames(1);
        nearestX = std::min(nearestX, bob.Position().x);
    }
    EXPECT_EQ(Runner().isPlayerDead, GetParam().dies);
    if (!GetParam().dies) {
        EXPECT_LT(nearestX, 1.0f) << "the bob swung in as far as the lane beside";
    }
}

INSTANTIATE_TEST_SUITE_P(Lanes, PendulumSweep,
                         ::testing::Values(StandCase{"RightLane", 1.2f, true},
                                           StandCase{"Middle", 0.0f, false}),
                         [](const ::testing::TestParamInfo<StandCase>& p) {
                             return std::string(p.param.what);
                         });

class EveryHazardAwake : public HazardLevel, public ::testing::WithParamInterface<int> {};

TEST_P(EveryHazardAwake, ALevelWhoseHazardsAreAllAwakeAllocatesNothingPerFrame) {
    SavedSettings::SetInt("level", GetParam());
    LoadLevel();
    // Carried over the track above the hazards (no press, so no tail and no run), the runner wakes every
    // hazard in turn; short of the end, so that the end-of-track blasts stay out of it.
    Transform& runner = Object("Player").GetTransform();
    for (float z = 0.0f; z < 115.0f; z += 0.25f) {
        runner.SetPosition({0.0f, 5.0f, z});
        Frames(1);
    }
    ASSERT_FALSE(Runner().isPlayerDead);
    Frames(60);  // the last legs and turns that the waking started
    const uint64_t before = AllocationCounter::Count();
    Frames(300);
    EXPECT_EQ(AllocationCounter::Count() - before, 0u) << "five seconds of shuttles, spinners and pendulums";
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryHazardAwake, ::testing::Values(0, 1, 2, 3, 4));

}  // namespace
