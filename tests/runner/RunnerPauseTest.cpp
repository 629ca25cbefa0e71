// The runner level's pause control: a tap on it is the interface's, never a press of the game.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/RunState.h"
#include "engine/core/Screen.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/runner/character/Rope.h"
#include "game/runner/level/DataManager.h"
#include "game/runner/level/GameManager.h"
#include "tests/runner/RunnerLevelFixture.h"

using namespace engine;

namespace {

class RunnerPause : public testing_support::RunnerLevelFixture {
protected:
    GameManager& Manager() {
        return Required(Object("GameManager").GetComponent<GameManager>(), "GameManager");
    }
    /// The middle of an element, as input events count pixels (from the top-left).
    glm::vec2 Middle(const std::string& path) {
        Required(context.Ui(), "interface").Layout();
        const auto corners = Required(Object(path).GetComponent<RectTransform>(), "rectangle").WorldCorners();
        const glm::vec2 middle = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
        return {middle.x, static_cast<float>(Screen::Height()) - middle.y};
    }
    /// Live events, so that they apply while the game clock stands still too.
    void Tap(glm::vec2 topLeft) {
        input.Queue(InputEvent::Press(topLeft));
        Frames(1);
        input.Queue(InputEvent::Release());
        Frames(1);
    }
};

TEST_F(RunnerPause, TappingThePauseButtonAtTheStartPausesWithoutStartingTheRun) {
    LoadLevel();
    Frames(2);
    Tap(Middle("Canvas/Pause Button"));
    EXPECT_TRUE(RunState::PausedBy(RunState::Reason::Player));
    EXPECT_TRUE(Object("Canvas/Paused Panel").ActiveSelf());
    EXPECT_FALSE(Manager().isGameStarted);
    EXPECT_FALSE(DataManager::isMouseDown);

    Tap(Middle("Canvas/Paused Panel/ResumeButton"));
    EXPECT_FALSE(RunState::Paused());
    Frames(30);
    EXPECT_FALSE(Manager().isGameStarted) << "the resume tap started nothing either";
    EXPECT_TRUE(Object("Canvas/Tap To Start").ActiveSelf());
    EXPECT_FALSE(Manager().rope->fuse->ActiveSelf());

    // A press on the track is the game's.
    input.Queue(InputEvent::Press({360, 900}));
    Frames(1);
    EXPECT_TRUE(Manager().isGameStarted);
    EXPECT_TRUE(DataManager::isMouseDown);
}

}  // namespace
