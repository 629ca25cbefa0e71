// A finger held on the screen drives the runner at its speed in every frame, whatever it passes.
#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/input/InputEvent.h"
#include "game/runner/character/BombFuse.h"
#include "game/runner/input/MovementCtrl.h"
#include "game/runner/level/DataManager.h"
#include "game/runner/level/GameManager.h"
#include "tests/runner/RunnerLevelFixture.h"

using namespace engine;

namespace {

struct HeldCase {
    int framesPerSecond;
    float offset;  // the runner's x beside the line of coils (x 0 on the first level)
};

void PrintTo(const HeldCase& c, std::ostream* out) {
    *out << c.framesPerSecond << " frames a second, " << c.offset << " beside the coils";
}

class HeldFinger : public testing_support::RunnerLevelFixture,
                   public ::testing::WithParamInterface<HeldCase> {
protected:
    int Coils() {
        int count = 0;
        for (const auto& object : engine.ActiveScene().Objects())
            count += object->GetComponent<BombFuse>() != nullptr && object->ActiveInHierarchy() ? 1 : 0;
        return count;
    }
};

TEST_P(HeldFinger, PassingRopeCoilsOffCentreMovesTheRunnerAtSpeedInEveryFrame) {
    const float dt = 1.0f / static_cast<float>(GetParam().framesPerSecond);
    LoadLevel();
    engine.Frame(dt);
    // Only the coils on the track: nothing else may end or cut the run.
    engine::Transform& level = ActiveLevel().GetTransform();
    for (size_t i = 0; i < level.ChildCount(); ++i) {
        const std::string& name = level.Child(i).Owner().Name();
        if (name != "Decor" && name != "Rope Pickups")
            level.Child(i).Owner().SetActive(false);
    }
    engine::Transform& player = Object("Player").GetTransform();
    const MovementCtrl& steering = *Object("Player").GetComponent<MovementCtrl>();
    const GameManager& manager = *Object("GameManager").GetComponent<GameManager>();
    input.Queue(InputEvent::Press({360.0f, 900.0f}));
    engine.Frame(dt);
    player.SetPosition({GetParam().offset, player.Position().y, player.Position().z});
    const int coils = Coils();

    // Four seconds of a held, still finger: past the coils at 9, 19 and 29 along the track.
    int frames = 0;
    int stalled = 0;
    for (; frames < 4 * GetParam().framesPerSecond; ++frames) {
        const glm::vec3 before = player.Position();
        engine.Frame(dt);
        const glm::vec3 after = player.Position();
        if (std::fabs((after.z - before.z) - steering.speed * dt) > 1e-3f) {
            if (stalled++ == 0)
                ADD_FAILURE() << "frame " << Time::FrameCount() << ": z " << before.z << " to " << after.z
                              << ", held " << steering.isMouseDown << ", over " << manager.isGameOver;
        }
        EXPECT_NEAR(after.x, GetParam().offset, 1e-4f) << "a still finger steers nowhere";
    }
    EXPECT_EQ(stalled, 0) << "of " << frames << " frames";
    EXPECT_TRUE(DataManager::isMouseDown);
    EXPECT_FALSE(manager.isGameOver);
    EXPECT_LE(Coils(), coils - 2) << "the runner took the coils it passed";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, HeldFinger,
                         ::testing::Values(HeldCase{10, 0.5f}, HeldCase{20, -0.6f}, HeldCase{30, 0.6f},
                                           HeldCase{60, -0.5f}, HeldCase{120, 0.3f}, HeldCase{10, -0.6f},
                                           HeldCase{30, 0.0f}));

}  // namespace
