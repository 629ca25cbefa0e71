// The autoplay bot on the runner level: it plays only through the input system, as a finger would.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/InputEvent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Primitives.h"
#include "engine/services/AnalyticsEvent.h"
#include "engine/services/SavedSettings.h"
#include "engine/ui/Image.h"
#include "game/autoplay/RunnerBot.h"
#include "game/runner/level/GameManager.h"
#include "game/sample/Spinner.h"
#include "tests/runner/RunnerLevelFixture.h"

using namespace engine;
using namespace game;

namespace {

class RunnerBotTest : public testing_support::RunnerLevelFixture {
protected:
    std::unique_ptr<game::RunnerBot> bot = std::make_unique<game::RunnerBot>(engine, input);
    /// The character's position after every frame played.
    std::vector<glm::vec3> path;

    GameManager& Manager() {
        return Required(Object("GameManager").GetComponent<GameManager>(), "GameManager");
    }
    float Fill() {
        return Required(Object("Canvas/Level Progress/Bar Background/Progress Fill").GetComponent<Image>(),
                        "fill")
            .fillAmount;
    }
    /// Plays frames with the bot until `done` holds or `seconds` of game time have passed.
    void Play(double seconds, const std::function<bool()>& done) {
        const double end = Time::GameClock() + seconds;
        while (Time::GameClock() + 1e-6 < end && !done()) {
            bot->Act();
            engine.Frame(FrameTime);
            if (SceneObject* player = engine.ActiveScene().FindWithTag("Player"))
                path.push_back(player->GetTransform().Position());
        }
    }
    void PlayToTheEnd() {
        Play(30.0, [&] { return Fill() == 1.0f; });
    }
    /// A deadly box standing on the track, with the trigger that kills on a touch; turning about the
    /// vertical at `spin` degrees per second when that is not 0.
    /// With `orbit`, the wall is carried round a pivot that turns at the track's left edge, level with it.
    void Wall(float x, float z, float width, float spin = 0.0f, bool orbit = false) {
        SceneObject& wall = Primitives::CreateObject(PrimitiveType::Cube, "Test Wall");
        wall.SetTag("Obstacle");
        wall.GetTransform().SetPosition({x, 0.6f, z});
        wall.GetTransform().SetLocalScale({width, 1.2f, 0.4f});
        wall.AddComponent<BoxCollider>().isTrigger = true;
        if (spin == 0.0f)
            return;
        SceneObject& turning = orbit ? engine.ActiveScene().CreateObject("Test Pivot") : wall;
        if (orbit) {
            turning.GetTransform().SetPosition({-TrackEdge, 0.0f, z});
            wall.GetTransform().SetParent(&turning.GetTransform());
        }
        turning.AddComponent<Spinner>().degreesPerSecond = {0.0f, spin, 0.0f};
    }
    static constexpr float TrackEdge = 1.8f;
    /// The least room the character (a circle of radius 0.35 seen from above) left to a wall at
    /// (x, z) of this width, 0.4 deep: negative when it ran into it.
    float Clearance(float x, float z, float width) const {
        float least = 1e9f;
        for (const glm::vec3& at : path) {
            const float dx = std::max(std::abs(at.x - x) - width * 0.5f, 0.0f);
            const float dz = std::max(std::abs(at.z - z) - 0.2f, 0.0f);
            least = std::min(least, std::sqrt(dx * dx + dz * dz) - 0.35f);
        }
        return least;
    }
};

TEST_F(RunnerBotTest, WaitsASecondThenStartsTheLevelAndRunsOnlyForward) {
    LoadLevel();
    Play(8.0, [] { return false; });
    EXPECT_TRUE(Manager().isGameStarted);
    EXPECT_TRUE(log.Contains("Game Started..."));
    EXPECT_GE(bot->FirstRun().firstPress, 60);
    EXPECT_LE(bot->FirstRun().firstPress, 62);
    ASSERT_FALSE(path.empty());
    EXPECT_GT(path.back().z, 30.0f);
    for (size_t i = 1; i < path.size(); ++i)
        ASSERT_GE(path[i].z, path[i - 1].z) << "frame " << i;
}

/// Each level at the saved level number that shows it, played from its start to its result panel.
class RunnerBotLevels : public RunnerBotTest, public ::testing::WithParamInterface<int> {};

TEST_P(RunnerBotLevels, WinsTheLevel) {
    const int level = GetParam();
    SavedSettings::SetInt("level", level);
    LoadLevel();
    Play(90.0, [&] { return bot->LastOutcome() != game::RunnerBot::Outcome::None; });
    EXPECT_TRUE(Object("Levels/Level " + std::to_string(level + 1)).ActiveSelf());
    ASSERT_EQ(bot->LastOutcome(), game::RunnerBot::Outcome::Won) << "after " << path.size() << " frames";
    EXPECT_TRUE(Object("Canvas/Panel Level Success").ActiveSelf());
    EXPECT_FALSE(Object("Canvas/Panel Level Fail").ActiveSelf());
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    EXPECT_FALSE(log.Contains("Remove rope called")) << "a cutter cut the tail";
    ASSERT_FALSE(analytics.Events().empty());
    EXPECT_EQ(analytics.Events().back().type, AnalyticsEvent::Type::GameFinished);
    EXPECT_TRUE(analytics.Events().back().win);
    std::printf("level %d: won at frame %lld, %lld frames after the first press, %d presses, %d gems\n",
                level + 1, bot->FirstRun().result, bot->FirstRun().result - bot->FirstRun().firstPress,
                bot->PressesThisRun(), Manager().Gems().collected);
}

INSTANTIATE_TEST_SUITE_P(AllFive, RunnerBotLevels, ::testing::Range(0, 5),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return "Level" + std::to_string(param.param + 1);
                         });

struct WallCase {
    const char* name;
    std::vector<glm::vec3> walls;  // x, z, width
    float spin = 0.0f;             // degrees per second about the vertical
    bool orbit = false;            // turning round the left edge rather than about their own middle
};

void PrintTo(const WallCase& wallCase, std::ostream* out) {
    *out << wallCase.name;
}

class RunnerBotWalls : public RunnerBotTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(RunnerBotWalls, SteersAroundDeadlyObjects) {
    LoadLevel();
    Frames(1);
    // An empty track: no level object, so the fuse of 20 points lasts 7 s, some 40 units.
    Object("Levels").SetActive(false);
    float last = 0.0f;
    for (const glm::vec3& wall : GetParam().walls) {
        Wall(wall.x, wall.y, wall.z, GetParam().spin, GetParam().orbit);
        last = std::max(last, wall.y);
    }
    Play(12.0, [&] { return Manager().IsGameOver(); });
    ASSERT_FALSE(path.empty());
    EXPECT_GT(path.back().z, last + 1.0f) << "the character did not get past the walls";
    // A touch would have killed it: the failure panel follows a death, the shot follows the fuse.
    Play(5.0, [&] { return bot->LastOutcome() != game::RunnerBot::Outcome::None; });
    EXPECT_TRUE(Object("Camera Rig/Bonus Camera").ActiveSelf()) << "killed rather than blown up";
    if (GetParam().spin == 0.0f) {
        for (const glm::vec3& wall : GetParam().walls)
            EXPECT_GT(Clearance(wall.x, wall.y, wall.z), 0.0f)
                << "the wall at x " << wall.x << ", z " << wall.y;
    }
    EXPECT_GT(bot->PressesThisRun(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Track, RunnerBotWalls,
    ::testing::Values(WallCase{"OneInTheMiddle", {{0.0f, 12.0f, 1.2f}}},
                      WallCase{"Slalom", {{-0.9f, 10.0f, 1.8f}, {0.9f, 17.0f, 1.8f}, {-0.9f, 24.0f, 1.8f}}},
                      // Only a gap at the far left, then only one at the far right: a long slide each.
                      WallCase{"GapsAtTheEdges", {{0.45f, 14.0f, 3.5f}, {-0.45f, 26.0f, 3.5f}}},
                      // Bars that turn in the middle of the track: the room beside them changes.
                      WallCase{"TurningBars", {{0.0f, 12.0f, 2.2f}, {0.8f, 24.0f, 1.6f}}, 120.0f},
                      // Blocks carried round the left edge: they sweep the left half of the track.
                      WallCase{"SweepingArms", {{-0.6f, 12.0f, 1.0f}, {-0.6f, 22.0f, 1.0f}}, 90.0f, true}),
    [](const ::testing::TestParamInfo<WallCase>& param) { return std::string(param.param.name); });

TEST_F(RunnerBotTest, PlaysTheSameRunEveryTime) {
    std::vector<std::vector<glm::vec3>> runs;
    std::vector<long long> results;
    for (int run = 0; run < 2; ++run) {
        game::ResetGameState();
        SavedSettings::SetInt("level", 0);
        bot = std::make_unique<game::RunnerBot>(engine, input);
        path.clear();
        LoadLevel();
        Play(90.0, [&] { return bot->LastOutcome() != game::RunnerBot::Outcome::None; });
        runs.push_back(path);
        results.push_back(bot->FirstRun().result - bot->FirstRun().firstPress);
        // The finger of the first run comes off the screen before the second run's bot starts, and
        // the second run starts at the same phase of the physics step (5 steps to 6 frames).
        input.Queue(InputEvent::Release());
        do
            Frames(1);
        while (Time::FrameCount() % 6 != 0);
        Random::InitState(1234);
    }
    EXPECT_EQ(results[0], results[1]);
    ASSERT_EQ(runs[0].size(), runs[1].size());
    bool steered = false;
    for (size_t i = 0; i < runs[0].size(); ++i) {
        ASSERT_EQ(runs[0][i], runs[1][i]) << "frame " << i;
        steered = steered || std::abs(runs[0][i].x) > 0.5f;
    }
    EXPECT_TRUE(steered);
}

/// The level fixture runs the interface too (its renderer draws nothing), so the bot's taps on a
/// panel's button reach it.
using RunnerBotPanels = RunnerBotTest;

TEST_F(RunnerBotPanels, AnswersASuccessWithNextLevelOnceTheRewardIsCounted) {
    LoadLevel();
    Play(90.0, [&] { return bot->LastOutcome() != game::RunnerBot::Outcome::None; });
    ASSERT_EQ(bot->LastOutcome(), game::RunnerBot::Outcome::Won);
    // The gems as they landed during the run, before the reward multiplies them.
    const int collected = Manager().Gems().collected;
    const int landed = DataManager::gemsInHand;
    ASSERT_GT(collected, 0);
    Play(15.0, [&] { return bot->Finished(); });
    ASSERT_TRUE(bot->Finished());
    EXPECT_EQ(DataManager::level, 1);
    EXPECT_EQ(SavedSettings::GetInt("level"), 1);
    EXPECT_TRUE(Object("Levels/Level 2").ActiveSelf());
    // The count-up had ended and stored the total before the tap: an early tap leaves `landed` saved.
    EXPECT_GT(SavedSettings::GetInt("gems"), landed);
    EXPECT_EQ(SavedSettings::GetInt("gems"), DataManager::gemsInHand);
    EXPECT_GT(static_cast<double>(bot->FirstRun().answered - bot->FirstRun().result) * FrameTime,
              game::RunnerBot::QuietPanel);
}

TEST_F(RunnerBotPanels, AnswersAFailureWithRestartAndPlaysTheSameLevelAgain) {
    LoadLevel();
    Frames(1);
    // Without its rope pickups the first level cannot be won: the fuse lasts 7 s, some 40 units.
    Object("Levels/Level 1/Rope Pickups").SetActive(false);
    const ObjectId firstPlayer = Object("Player").Id();
    Play(30.0, [&] { return bot->LastOutcome() != game::RunnerBot::Outcome::None; });
    ASSERT_EQ(bot->LastOutcome(), game::RunnerBot::Outcome::Lost);
    EXPECT_TRUE(Object("Canvas/Panel Level Fail").ActiveSelf());
    const long long shown = bot->FirstRun().result;
    Play(3.0, [&] { return bot->Finished(); });
    ASSERT_TRUE(bot->Finished());
    // A second after the panel showed the bot tapped its button; the level is loaded again, not advanced.
    EXPECT_NEAR(static_cast<double>(bot->FirstRun().answered - shown) * FrameTime,
                game::RunnerBot::FailPanelWait, 2.0 * FrameTime);
    EXPECT_NE(Object("Player").Id(), firstPlayer);
    EXPECT_TRUE(Object("Levels/Level 1/Rope Pickups").ActiveSelf()) << "a fresh copy of the level";
    EXPECT_EQ(DataManager::level, 0);
    ASSERT_GE(analytics.Events().size(), 3u);
    EXPECT_EQ(analytics.Events()[1].type, AnalyticsEvent::Type::GameFinished);
    EXPECT_FALSE(analytics.Events()[1].win);
    EXPECT_EQ(analytics.Events()[2].type, AnalyticsEvent::Type::GameStarted);
    EXPECT_EQ(analytics.Events()[2].level, 0);
    EXPECT_EQ(bot->Losses(), 1);
    EXPECT_EQ(bot->Wins(), 0);
}

}  // namespace
