// The end of a run: past the end of the track the character runs on along the bonus bars while the
// fuse burns, the ragdoll comes to rest before the verdict, and the bar lit at the verdict is the one
// paid.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Time.h"
#include "engine/input/InputEvent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/SavedSettings.h"
#include "engine/ui/Image.h"
#include "game/autoplay/RunnerBot.h"
#include "game/runner/input/MovementCtrl.h"
#include "game/runner/level/Bonus.h"
#include "game/runner/level/GameManager.h"
#include "game/shell/LevelShell.h"
#include "tests/runner/RunnerLevelFixture.h"

using namespace engine;
using namespace game;

namespace {

class RunnerBonusRun : public testing_support::RunnerLevelFixture {
protected:
    std::unique_ptr<game::RunnerBot> bot = std::make_unique<game::RunnerBot>(engine, input);

    GameManager& Manager() {
        return Required(Object("GameManager").GetComponent<GameManager>(), "GameManager");
    }
    float Fill() {
        return Required(Object("Canvas/Level Progress/Bar Background/Progress Fill").GetComponent<Image>(),
                        "fill")
            .fillAmount;
    }
    double Now() { return Time::GameClock(); }
    glm::vec3 PlayerPosition() { return Object("Player").GetTransform().Position(); }
    /// A fresh level, the track emptied, and a held finger that runs the character beyond `z`, the fuse
    /// kept at `fuse` points at least meanwhile.
    void RunHeldBeyond(float z, int fuse) {
        LoadLevel();
        Frames(2);  // the shown level's objects start in the second frame
        EmptyTrack();
        input.Queue(InputEvent::Press({360.0f, 900.0f}));
        ASSERT_TRUE(StepUntil(
            [&] {
                if (Runner().PointCount() < fuse)
                    Runner().AddPointCount();
                return PlayerPosition().z > z;
            },
            40.0));
    }
    /// Steps frames (with the bot's hand while `withBot`) until `done` holds, at most `seconds`.
    bool StepUntil(const std::function<bool()>& done, double seconds, bool withBot = false) {
        const double end = Now() + seconds;
        while (!done()) {
            if (Now() > end)
                return false;
            if (withBot)
                bot->Act();
            engine.Frame(FrameTime);
        }
        return true;
    }
    /// The highest bar reached and how many are.
    std::pair<int, int> LitBars() {
        int highest = 0;
        int lit = 0;
        for (const auto& object : engine.ActiveScene().Objects()) {
            if (const Bonus* bar = object->GetComponent<Bonus>(); bar != nullptr && bar->IsReached()) {
                highest = std::max(highest, bar->value);
                ++lit;
            }
        }
        return {highest, lit};
    }
    Rigidbody& Pelvis() {
        return Required(Object("Run Over/Ragdoll/Pelvis").GetComponent<Rigidbody>(), "pelvis");
    }
    float BarZ(int value) {
        return Object("LevelEnd").GetTransform().Position().z + 6.0f + 2.75f * (value - 1);
    }
};

/// Each level at the saved level number that shows it, played by the bot to the end of the track; there
/// the finger lifts, as a player's does.
class RunnerBonusRunLevels : public RunnerBonusRun, public ::testing::WithParamInterface<int> {};

TEST_P(RunnerBonusRunLevels, TheCharacterRunsOnAlongTheBarsAndTheRagdollRestsBeforeTheVerdict) {
    SavedSettings::SetInt("level", GetParam());
    LoadLevel();
    ASSERT_TRUE(StepUntil([&] { return Fill() == 1.0f; }, 90.0, true)) << "the bot reached the end";
    ASSERT_FALSE(Manager().IsGameOver());
    input.Queue(InputEvent::Release());
    const double end = Now();
    const int fuseLeft = Runner().PointCount();
    const glm::vec3 lookBefore = Object("Camera Rig/Look Point").GetTransform().LocalPosition();

    // The character runs on by itself at the steering's speed while the fuse burns.
    Frames(60);
    const float z0 = PlayerPosition().z;
    Frames(60);
    if (!Manager().IsGameOver()) {
        EXPECT_NEAR(PlayerPosition().z - z0, 6.0f, 0.2f) << "a second at speed 6, with no finger";
        EXPECT_GT(Object("Camera Rig/Look Point").GetTransform().LocalPosition().z, lookBefore.z + 2.0f)
            << "the camera looks further along the bars";
    }
    ASSERT_TRUE(StepUntil([&] { return Runner().isPlayerDead; }, 60.0));
    // The fuse's rule is untouched: one point every 0.35 s of the clock.
    EXPECT_LE(Now() - end, fuseLeft * 0.35 + 2 * FrameTime);
    EXPECT_GE(Now() - end, (fuseLeft - 1) * 0.35 - 2 * FrameTime);
    const float blownAt = Object("Run Over/Ragdoll").GetTransform().Position().z;
    EXPECT_LE(blownAt, BarZ(50) + 0.2f) << "the character stops at the last bar";

    ASSERT_TRUE(StepUntil([&] { return Object("Canvas/Panel Level Success").ActiveSelf(); }, 4.0));
    const std::pair<int, int> atVerdict = LitBars();
    const int paid = DataManager::bonusMultiplyValue;
    const float speedAtVerdict = glm::length(Pelvis().Velocity());
    const float zAtVerdict = Pelvis().GetTransform().Position().z;
    Frames(180);
    EXPECT_EQ(LitBars(), atVerdict) << "no bar lights after the verdict";
    EXPECT_EQ(paid, atVerdict.first) << "the bar paid is the last one lit";
    EXPECT_EQ(DataManager::bonusMultiplyValue, paid);
    EXPECT_LT(speedAtVerdict, 0.5f) << "the ragdoll is at rest";
    std::printf(
        "level %d: fuse %d at the end, blown up at z %.1f, ragdoll at rest at z %.1f (%.2f/s), "
        "paid x%d\n",
        GetParam() + 1, fuseLeft, blownAt, zAtVerdict, speedAtVerdict, paid);
}

INSTANTIATE_TEST_SUITE_P(AllFive, RunnerBonusRunLevels, ::testing::Range(0, 5),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return "Level" + std::to_string(param.param + 1);
                         });

TEST_F(RunnerBonusRun, AHeldFingerRunsToTheLastBarAndStopsThereAndTheRagdollRestsAgainstTheNet) {
    LoadLevel();
    Frames(2);  // the shown level's objects start in the second frame
    EmptyTrack();
    input.Queue(InputEvent::Press({360.0f, 900.0f}));
    // A fuse fed until the character has stood at the last bar for a while, finger held.
    float farthest = 0.0f;
    double stoodSince = -1.0;
    ASSERT_TRUE(StepUntil(
        [&] {
            if (Runner().PointCount() < 8)
                Runner().AddPointCount();
            farthest = std::max(farthest, PlayerPosition().z);
            if (stoodSince < 0.0 && PlayerPosition().z >= BarZ(50) - 1e-3f)
                stoodSince = Now();
            return stoodSince >= 0.0 && Now() > stoodSince + 2.0;
        },
        60.0));
    EXPECT_LE(farthest, BarZ(50) + 6.0f * FrameTime + 1e-3f) << "at most a frame's travel beyond, put back";
    EXPECT_NEAR(PlayerPosition().z, BarZ(50), 6.0f * FrameTime + 1e-3f);
    const size_t tail = Runner().TailLength();
    Frames(30);
    EXPECT_LE(Runner().TailLength(), tail) << "a character that stands lays no tail";
    ASSERT_TRUE(StepUntil([&] { return Runner().isPlayerDead; }, 10.0));
    ASSERT_TRUE(StepUntil([&] { return Object("Canvas/Panel Level Success").ActiveSelf(); }, 4.0));
    const std::pair<int, int> atVerdict = LitBars();
    EXPECT_EQ(atVerdict.first, 50);
    EXPECT_LT(glm::length(Pelvis().Velocity()), 0.5f) << "the ragdoll is at rest";
    EXPECT_LT(Pelvis().GetTransform().Position().z,
              Object("Environment/End Wall").GetTransform().Position().z);
    Frames(180);
    EXPECT_EQ(LitBars(), atVerdict);
    EXPECT_EQ(DataManager::bonusMultiplyValue, 50);
}

TEST_F(RunnerBonusRun, APauseDuringTheRunPastTheEndHoldsTheCharacterAndTheFuseUntilResumed) {
    ASSERT_NO_FATAL_FAILURE(RunHeldBeyond(125.0f, 20));
    input.Queue(InputEvent::Release());
    Frames(30);
    LevelShell& shell = Required(Object("Canvas").GetComponent<LevelShell>(), "shell");
    shell.Pause();
    const float z = PlayerPosition().z;
    const int fuse = Runner().PointCount();
    for (int i = 0; i < 300; ++i)
        engine.Frame(FrameTime);
    EXPECT_EQ(PlayerPosition().z, z);
    EXPECT_EQ(Runner().PointCount(), fuse);
    shell.Resume();
    Frames(60);
    EXPECT_NEAR(PlayerPosition().z - z, 6.0f, 0.2f) << "a second at speed 6 after the resume";
    EXPECT_FALSE(Manager().IsGameOver());
}

struct PaceCase {
    int framesPerSecond;
    bool holdLost;  // the steering has let go while the finger stays down
};

void PrintTo(const PaceCase& c, std::ostream* out) {
    *out << c.framesPerSecond << " fps" << (c.holdLost ? ", hold lost" : "");
}

class RunnerBonusRunPace : public RunnerBonusRun, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(RunnerBonusRunPace, PastTheEndTheCharacterGoesOnAtItsSpeedNeitherStoppedNorTwiceAsFast) {
    const PaceCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(RunHeldBeyond(130.0f, 30));
    ASSERT_TRUE(Manager().IsProgressTargetReached());
    MovementCtrl& steering = Required(Object("Player").GetComponent<MovementCtrl>(), "steering");
    if (c.holdLost)
        steering.isMouseDown = false;
    const float dt = 1.0f / static_cast<float>(c.framesPerSecond);
    const float z0 = PlayerPosition().z;
    for (int i = 0; i < c.framesPerSecond; ++i) {
        engine.Frame(dt);
        ASSERT_FALSE(Manager().IsGameOver());
    }
    EXPECT_NEAR(PlayerPosition().z - z0, steering.speed * 1.0f, steering.speed * 2.0f * dt + 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Rates, RunnerBonusRunPace,
                         ::testing::Values(PaceCase{10, false}, PaceCase{10, true}, PaceCase{20, true},
                                           PaceCase{30, false}, PaceCase{30, true}, PaceCase{60, true},
                                           PaceCase{120, false}, PaceCase{120, true}),
                         [](const auto& test) {
                             return std::to_string(test.param.framesPerSecond) + "Fps" +
                                    (test.param.holdLost ? "HoldLost" : "Held");
                         });

}  // namespace
