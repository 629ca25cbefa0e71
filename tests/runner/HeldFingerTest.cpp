// A finger held on the screen drives the runner at its speed in every frame, whatever it passes.
#include <algorithm>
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
using namespace game;

namespace {

struct HeldCase {
    int framesPerSecond;
    float drag;    // pixels the finger slides sideways before it holds still
    float offset;  // where the runner then runs, beside the line of coils (x 0 on the first level)
};

void PrintTo(const HeldCase& c, std::ostream* out) {
    *out << c.framesPerSecond << " frames a second, a drag of " << c.drag << " pixels, " << c.offset
         << " beside the coils";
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
    const float meanDt = 1.0f / static_cast<float>(GetParam().framesPerSecond);
    // A busy machine: frame times that wander around the mean.
    int frame = 0;
    auto dtOf = [&] { return meanDt * (frame++ % 3 == 0 ? 0.6f : 1.2f); };
    const float dt = meanDt;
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
    const int coils = Coils();

    // The finger slides aside in its first third of a second and then stays down, still, for nearly
    // five seconds; the runner, put beside the line of coils after a second (how far a slide steers
    // depends on the frame rate), comes at the coils at 9, 19 and 29 along the track off their line.
    int frames = 0;
    int stalled = 0;
    float offset = 0.0f;
    float elapsed = 0.0f;
    bool placed = false;
    for (; frames < 5 * GetParam().framesPerSecond; ++frames) {
        const float slide = std::min(1.0f, elapsed / 0.33f);
        if (elapsed >= 1.0f && !placed) {
            player.SetPosition({GetParam().offset, player.Position().y, player.Position().z});
            placed = true;
        }
        input.Queue(InputEvent::Move({360.0f + GetParam().drag * slide, 900.0f}));
        const glm::vec3 before = player.Position();
        const float step = dtOf();
        elapsed += step;
        engine.Frame(step);
        const glm::vec3 after = player.Position();
        if (std::fabs((after.z - before.z) - steering.speed * step) > 1e-3f) {
            if (stalled++ == 0)
                ADD_FAILURE() << "frame " << Time::FrameCount() << ": z " << before.z << " to " << after.z
                              << ", held " << steering.isMouseDown << ", over " << manager.IsGameOver();
        }
        offset = after.x;
    }
    // The camera follows the runner sideways, so the ground under a still finger shifts a little.
    EXPECT_NEAR(offset, GetParam().offset, 0.2f) << "the runner ran beside the line of coils";
    EXPECT_EQ(stalled, 0) << "of " << frames << " frames";
    EXPECT_TRUE(DataManager::isMouseDown);
    EXPECT_FALSE(manager.IsGameOver());
    EXPECT_LE(Coils(), coils - 2) << "the runner took the coils it passed";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, HeldFinger,
                         ::testing::Values(HeldCase{10, 180.0f, 0.5f}, HeldCase{20, -200.0f, -0.6f},
                                           HeldCase{30, 220.0f, 0.6f}, HeldCase{60, -150.0f, -0.5f},
                                           HeldCase{120, 120.0f, 0.3f}, HeldCase{10, -230.0f, -0.6f},
                                           HeldCase{30, 0.0f, 0.0f}));

}  // namespace
