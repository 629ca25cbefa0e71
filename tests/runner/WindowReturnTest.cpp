// The runner level when its window goes away and comes back, with the SDL back end fed the events that
// a window system sends (and the run state set from them, as the platform layer does).
#include <SDL.h>

#include <string>

#include <glm/glm.hpp>

#include "engine/core/RunState.h"
#include "engine/core/Screen.h"
#include "engine/input/SdlInput.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/runner/level/DataManager.h"
#include "game/runner/level/GameManager.h"
#include "tests/runner/RunnerLevelFixture.h"

using namespace engine;
using namespace game;

namespace {

/// The mouse as the window system has it; SDL's own record of the button lags behind a lost release.
struct Mouse : SdlInput::DeviceState {
    bool down = false;
    bool sdlCountsDown = false;
    bool LeftButtonDown() const override { return down; }
    bool SdlCountsLeftButtonDown() const override { return sdlCountsDown; }
    bool KeyDown(std::int32_t) const override { return false; }
    bool FingerDown(std::int64_t) const override { return false; }
};

class WindowReturn : public testing_support::RunnerLevelFixture {
protected:
    void TearDown() override {
        RunState::Reset();
        RunnerLevelFixture::TearDown();
    }
    void Button(bool down, glm::vec2 topLeft) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<int>(topLeft.x);
        event.button.y = static_cast<int>(topLeft.y);
        sdl.HandleEvent(event);
    }
    /// The window event, with the pause that the platform layer sets for it.
    void Window(Uint8 what, RunState::Reason reason, bool paused) {
        RunState::SetPaused(reason, paused);
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        sdl.HandleEvent(event);
    }
    glm::vec2 Middle(const std::string& path) {
        Required(context.Ui(), "interface").Layout();
        const auto corners = Required(Object(path).GetComponent<RectTransform>(), "rectangle").WorldCorners();
        const glm::vec2 middle = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
        return {middle.x, static_cast<float>(Screen::Height()) - middle.y};
    }
    float PlayerZ() { return Object("Player").GetTransform().Position().z; }
    /// Held into the run, then the window is unmapped, the finger lifts where nobody hears it, and
    /// the window is mapped and focused again.
    void LiftWhileHidden() {
        mouse.down = mouse.sdlCountsDown = true;
        Button(true, {360, 900});
        Frames(60);
        ASSERT_TRUE(DataManager::isMouseDown);
        Window(SDL_WINDOWEVENT_HIDDEN, RunState::Reason::Hidden, true);
        Window(SDL_WINDOWEVENT_FOCUS_LOST, RunState::Reason::Unfocused, true);
        Frames(30);
        mouse.down = false;  // the release went to another window
        Window(SDL_WINDOWEVENT_SHOWN, RunState::Reason::Hidden, false);
        Frames(5);
        Window(SDL_WINDOWEVENT_FOCUS_GAINED, RunState::Reason::Unfocused, false);
    }

    Mouse mouse;
    SdlInput sdl{input, &mouse};
};

TEST_F(WindowReturn, AFingerLiftedWhileTheWindowWasHiddenStopsTheRunnerWhenItReturns) {
    LoadLevel();
    Frames(1);
    EmptyTrack();
    LiftWhileHidden();
    Frames(1);
    EXPECT_FALSE(DataManager::isMouseDown) << "the release is delivered when play resumes";
    const float z = PlayerZ();
    Frames(30);
    EXPECT_EQ(PlayerZ(), z) << "the runner stands";
    EXPECT_FALSE(Object("GameManager").GetComponent<GameManager>()->IsGameOver());
}

TEST_F(WindowReturn, TheFirstTapAfterTheFocusReturnsIsTaken) {
    LoadLevel();
    Frames(1);
    EmptyTrack();
    LiftWhileHidden();
    Frames(2);
    // SDL drops the press as no change (it still counts the button down) and reports the release.
    Button(false, Middle("Canvas/Pause Button"));
    mouse.sdlCountsDown = false;
    Frames(1);
    EXPECT_TRUE(RunState::PausedBy(RunState::Reason::Player)) << "one tap on II pauses";
}

}  // namespace
