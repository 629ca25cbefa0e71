// A bonus bar is reached when the ragdoll's body comes within 2.5 units of it along the track: its
// effects show and its value becomes the multiplier, once.
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "game/GameRegistry.h"
#include "game/runner/level/Bonus.h"
#include "game/runner/level/DataManager.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using namespace game;

namespace {

struct ReachCase {
    const char* name;
    // Positive is short of the bar and negative beyond it: the test puts the body at z = 100 -
    // alongTrack, so 2.45 gives 97.55.
    float alongTrack;  // the body's distance from the bar along z
    float across;      // and sideways, which does not count
    bool reached;
};

void PrintTo(const ReachCase& c, std::ostream* out) {
    *out << c.name;
}

class BonusReach : public testing_support::EngineFixture, public ::testing::WithParamInterface<ReachCase> {
protected:
    // These fields are static and outlive the test, so the body reference and the multiplier are
    // cleared for the next case.
    void TearDown() override {
        DataManager::playerBody = {};
        DataManager::bonusMultiplyValue = 0;
    }
};

TEST_P(BonusReach, IsWithinTwoAndAHalfUnitsAlongTheTrack) {
    const ReachCase& c = GetParam();
    game::ResetGameState();
    SceneObject& bar = Make("Bonus 7");
    bar.GetTransform().SetPosition({0.0f, 0.0f, 100.0f});
    SceneObject& effect = Make("Magic");
    // Starts hidden, so finding it active later shows that the bonus switched it on.
    effect.SetActive(false);
    Bonus& bonus = bar.AddComponent<Bonus>();
    bonus.value = 7;
    bonus.magicVFX.emplace_back(effect);
    SceneObject& body = Make("Ragdoll Body");
    // The body is 3 units above the bar, so even the case on the bar would fail if the full
    // distance were compared with 2.5.
    body.GetTransform().SetPosition({c.across, 3.0f, 100.0f - c.alongTrack});
    DataManager::playerBody = Ref<SceneObject>(body);
    Frames(2);
    EXPECT_EQ(bonus.IsReached(), c.reached);
    EXPECT_EQ(effect.ActiveSelf(), c.reached);
    EXPECT_EQ(DataManager::bonusMultiplyValue, c.reached ? 7 : 0);
}

// The reach is exclusive: at exactly 2.5 the bar is not reached. 97.5 is exact in a float, so
// rounding does not blur that case.
INSTANTIATE_TEST_SUITE_P(Cases, BonusReach,
                         ::testing::Values(ReachCase{"OnTheBar", 0.0f, 0.0f, true},
                                           ReachCase{"JustWithin", 2.45f, 0.0f, true},
                                           ReachCase{"JustWithinFromBeyond", -2.45f, 0.0f, true},
                                           ReachCase{"WithinAndFarToTheSide", 2.0f, 40.0f, true},
                                           ReachCase{"AtTheReachItself", 2.5f, 0.0f, false},
                                           ReachCase{"JustBeyond", 2.6f, 0.0f, false},
                                           ReachCase{"JustBeyondOnTheFarSide", -2.6f, 0.0f, false}),
                         [](const ::testing::TestParamInfo<ReachCase>& param) {
                             // Test names may hold only letters, digits and underscores, so the
                             // case names have no spaces.
                             return std::string(param.param.name);
                         });

}  // namespace
