// The autoplay bot plays each of the five levels, hazards and all, to the success panel.
#include <memory>

#include "engine/core/Time.h"
#include "engine/services/SavedSettings.h"
#include "game/autoplay/RunnerBot.h"
#include "tests/runner/RunnerLevelFixture.h"

using namespace engine;

namespace {

class HazardBot : public testing_support::RunnerLevelFixture, public ::testing::WithParamInterface<int> {
protected:
    std::unique_ptr<game::RunnerBot> bot = std::make_unique<game::RunnerBot>(input);
};

TEST_P(HazardBot, WinsTheLevelWithItsHazardsAwake) {
    SavedSettings::SetInt("level", GetParam());
    LoadLevel();
    // A run takes about 20 s to the end of the track and a few more to the verdict.
    const double end = Time::GameClock() + 45.0;
    while (Time::GameClock() < end && bot->LastOutcome() == game::RunnerBot::Outcome::None) {
        bot->Act();
        engine.Frame(FrameTime);
    }
    EXPECT_EQ(bot->LastOutcome(), game::RunnerBot::Outcome::Won) << "level " << GetParam() + 1;
}

INSTANTIATE_TEST_SUITE_P(Levels, HazardBot, ::testing::Values(0, 1, 2, 3, 4));

}  // namespace
