// The pause of the frame loop, without a window: the platform sets the same RunState that these tests
// set directly.
#include "engine/EngineContext.h"
#include "engine/core/RunState.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using testing_support::Recorder;
using testing_support::RecordingSystem;

namespace {

constexpr float FrameTime = 1.0f / 60.0f;

/// A control that keeps working while the player has paused the game.
class PauseControl : public Recorder {
public:
    bool RunsWhilePaused() const override { return true; }
};

/// An engine with a recording system and two recording components, one of them a pause control.
struct PausableScene {
    std::vector<std::string> journal;  // outlives the engine, whose unload still writes to it
    RecordingSystem system{journal};   // outlives it too: the unload tells the systems
    EngineContext context{EngineContext::Options::NoSystems()};
    Engine& engine = context.GetEngine();

    PausableScene() {
        engine.AddSystem(system);
        auto& game = engine.ActiveScene().CreateObject("Game").AddComponent<Recorder>();
        game.journal = &journal;
        game.label = "game";
        auto& control = engine.ActiveScene().CreateObject("Control").AddComponent<PauseControl>();
        control.journal = &journal;
        control.label = "control";
        Frames(3);  // started and stepping
        journal.clear();
    }
    ~PausableScene() { RunState::Reset(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            engine.Frame(FrameTime);
    }
};

struct ReasonCase {
    const char* name;
    RunState::Reason reason;
};

void PrintTo(const ReasonCase& c, std::ostream* out) {
    *out << c.name;
}

class AsleepFrames : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(AsleepFrames, StopTheClockDrawOnlyWhenUncoveredAndResumeWhereTheyStopped) {
    PausableScene scene;
    const double clock = Time::GameClock();
    const uint64_t frame = Time::FrameCount();

    RunState::SetPaused(GetParam().reason, true);
    EXPECT_TRUE(RunState::Asleep());
    scene.Frames(30);
    EXPECT_TRUE(scene.journal.empty()) << "a frame ran a step or drew: " << scene.journal.front();
    EXPECT_EQ(Time::GameClock(), clock);
    EXPECT_EQ(Time::FrameCount(), frame);

    // The window uncovered while still asleep (shown again without the focus) draws once, as it
    // stands, and steps nothing.
    RunState::RequestRedraw();
    scene.Frames(3);
    EXPECT_EQ(scene.journal, std::vector<std::string>{"system:Render"});
    EXPECT_EQ(Time::GameClock(), clock);
    EXPECT_EQ(Time::FrameCount(), frame);
    scene.journal.clear();

    RunState::SetPaused(GetParam().reason, false);
    scene.Frames(1);
    EXPECT_NEAR(Time::GameClock(), clock + FrameTime, 1e-9);
    EXPECT_EQ(Time::FrameCount(), frame + 1);
    EXPECT_EQ(std::count(scene.journal.begin(), scene.journal.end(), "system:Render"), 1);
    EXPECT_EQ(std::count(scene.journal.begin(), scene.journal.end(), "game:Update"), 1);
}

INSTANTIATE_TEST_SUITE_P(Reasons, AsleepFrames,
                         ::testing::Values(ReasonCase{"Hidden", RunState::Reason::Hidden},
                                           ReasonCase{"Minimised", RunState::Reason::Minimised},
                                           ReasonCase{"Unfocused", RunState::Reason::Unfocused},
                                           ReasonCase{"Background", RunState::Reason::Background}));

TEST(PausedByThePlayer, TakesInputAndRunsOnlyItsControlsWithTheClockStoppedAndDrawsOnlyWhenAsked) {
    PausableScene scene;
    const double clock = Time::GameClock();
    RunState::SetPaused(RunState::Reason::Player, true);
    EXPECT_FALSE(RunState::Asleep());
    scene.Frames(2);
    EXPECT_EQ(scene.journal,
              (std::vector<std::string>{"system:BeginFrame", "control:Update", "system:EndFrame",
                                        "system:BeginFrame", "control:Update", "system:EndFrame"}));
    EXPECT_EQ(Time::GameClock(), clock);

    // An uncovered window shows a stale image: one paused frame draws it again, the next does not.
    scene.journal.clear();
    RunState::RequestRedraw();
    scene.Frames(2);
    EXPECT_EQ(std::count(scene.journal.begin(), scene.journal.end(), "system:Render"), 1);

    RunState::SetPaused(RunState::Reason::Player, false);
    scene.journal.clear();
    scene.Frames(1);
    EXPECT_NEAR(Time::GameClock(), clock + FrameTime, 1e-9);
    EXPECT_NE(std::find(scene.journal.begin(), scene.journal.end(), "game:Update"), scene.journal.end());
}

TEST(PausedByThePlayer, EndsWithTheSceneWhileTheWindowsReasonsStay) {
    PausableScene scene;
    RunState::SetPaused(RunState::Reason::Player, true);
    RunState::SetPaused(RunState::Reason::Unfocused, true);
    RunState::SetWaiting(true);
    RunState::SetStill(true);
    scene.engine.ReplaceScene(std::make_unique<Scene>("Next"));
    EXPECT_FALSE(RunState::PausedBy(RunState::Reason::Player));
    EXPECT_TRUE(RunState::PausedBy(RunState::Reason::Unfocused));
    EXPECT_FALSE(RunState::Waiting());
    EXPECT_FALSE(RunState::Still());
}

// A press in the window wakes a game that only lost the keyboard focus; it leaves the pauses that a
// press cannot end (a hidden or minimised window, the background, the pause button).
TEST(PressedInWindow, EndsOnlyThePauseForALostFocus) {
    const RunState::Reason others[] = {RunState::Reason::Hidden, RunState::Reason::Minimised,
                                       RunState::Reason::Background, RunState::Reason::Player};
    RunState::Reset();
    RunState::SetPaused(RunState::Reason::Unfocused, true);
    RunState::PressedInWindow();
    EXPECT_FALSE(RunState::Paused());
    for (RunState::Reason other : others) {
        RunState::Reset();
        RunState::SetPaused(RunState::Reason::Unfocused, true);
        RunState::SetPaused(other, true);
        RunState::PressedInWindow();
        EXPECT_FALSE(RunState::PausedBy(RunState::Reason::Unfocused));
        EXPECT_TRUE(RunState::PausedBy(other)) << static_cast<int>(other);
    }
    RunState::Reset();
}

}  // namespace
