// The autoplay bot on the runner level: it plays only through the input system, as a finger would.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Primitives.h"
#include "engine/ui/Image.h"
#include "game/autoplay/RunnerBot.h"
#include "game/runner/level/GameManager.h"
#include "tests/runner/RunnerLevelFixture.h"

using namespace engine;

namespace {

class RunnerBotTest : public testing_support::RunnerLevelFixture {
protected:
    std::unique_ptr<game::RunnerBot> bot = std::make_unique<game::RunnerBot>(input);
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
    /// A deadly box standing on the track.
    void Wall(float x, float z, float width) {
        SceneObject& wall = Primitives::CreateObject(PrimitiveType::Cube, "Test Wall");
        wall.SetTag("Obstacle");
        wall.GetTransform().SetPosition({x, 0.6f, z});
        wall.GetTransform().SetLocalScale({width, 1.2f, 0.4f});
    }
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

TEST_F(RunnerBotTest, StartsTheLevelHoldsAndReachesTheEndOfTheTrack) {
    LoadLevel();
    PlayToTheEnd();
    EXPECT_TRUE(Manager().isGameStarted);
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    EXPECT_TRUE(log.Contains("Game Started..."));
    ASSERT_FALSE(path.empty());
    // It waits on the waiting screen for a second, then runs forward and never backs off.
    EXPECT_GE(bot->FirstRun().firstPress, 60);
    // The end counts as reached at 99.6 % of the 78 units to the target 2 units before "LevelEnd".
    EXPECT_GE(path.back().z, Object("LevelEnd").GetTransform().Position().z - 2.0f - 0.004f * 78.0f);
    for (size_t i = 1; i < path.size(); ++i)
        ASSERT_GE(path[i].z, path[i - 1].z) << "frame " << i;
    // With nothing on the track it keeps to the middle.
    for (const glm::vec3& at : path)
        EXPECT_LT(std::abs(at.x), 0.15f);
}

struct WallCase {
    const char* name;
    std::vector<glm::vec3> walls;  // x, z, width
};

void PrintTo(const WallCase& wallCase, std::ostream* out) {
    *out << wallCase.name;
}

class RunnerBotWalls : public RunnerBotTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(RunnerBotWalls, SteersAroundDeadlyObjectsAndStillReachesTheEnd) {
    LoadLevel();
    for (const glm::vec3& wall : GetParam().walls)
        Wall(wall.x, wall.y, wall.z);
    PlayToTheEnd();
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    for (const glm::vec3& wall : GetParam().walls)
        EXPECT_GT(Clearance(wall.x, wall.y, wall.z), 0.0f) << "the wall at x " << wall.x << ", z " << wall.y;
    EXPECT_GT(bot->PressesThisRun(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Track, RunnerBotWalls,
    ::testing::Values(WallCase{"OneInTheMiddle", {{0.0f, 20.0f, 1.2f}}},
                      WallCase{"Slalom", {{-0.9f, 15.0f, 1.8f}, {0.9f, 24.0f, 1.8f}, {-0.9f, 33.0f, 1.8f}}},
                      // Only a gap at the far left, then only one at the far right: a long slide each.
                      WallCase{"GapsAtTheEdges", {{0.45f, 30.0f, 3.5f}, {-0.45f, 45.0f, 3.5f}}},
                      WallCase{"JustBeforeTheEnd", {{0.0f, 74.0f, 2.6f}}}),
    [](const ::testing::TestParamInfo<WallCase>& param) { return std::string(param.param.name); });

TEST_F(RunnerBotTest, PlaysTheSameRunEveryTime) {
    std::vector<std::vector<glm::vec3>> runs;
    for (int run = 0; run < 2; ++run) {
        game::ResetGameState();
        bot = std::make_unique<game::RunnerBot>(input);
        path.clear();
        LoadLevel();
        Wall(-0.9f, 15.0f, 1.8f);
        Wall(0.9f, 24.0f, 1.8f);
        Play(6.0, [] { return false; });
        runs.push_back(path);
        // The finger of the first run comes off the screen before the second run's bot starts.
        input.Queue(InputEvent::Release());
        Frames(1);
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    bool steered = false;
    for (size_t i = 0; i < runs[0].size(); ++i) {
        ASSERT_EQ(runs[0][i], runs[1][i]) << "frame " << i;
        steered = steered || std::abs(runs[0][i].x) > 0.5f;
    }
    EXPECT_TRUE(steered);
}

}  // namespace
