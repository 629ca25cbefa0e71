#include "game/shell/LevelShell.h"

#include "engine/core/RunState.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "game/runner/level/GameManager.h"

namespace game {

using engine::Input;
using engine::KeyCode;
using engine::RunState;

void LevelShell::Describe(engine::TypeBuilder<LevelShell>& type) {
    type.Field("pausedPanel", &LevelShell::pausedPanel)
        .Field("pauseButton", &LevelShell::pauseButton)
        .Field("level", &LevelShell::level)
        .Field("titleScene", &LevelShell::titleScene);
}

void LevelShell::Update() {
    if (Input::KeyPressed(KeyCode::Escape) || Input::KeyPressed(KeyCode::Back)) {
        BackToTitle();
        return;
    }
    RunState::SetWaiting(level && !level->isGameStarted && !level->IsGameOver());
    // A result panel waits for its own button: no pause may stack on it.
    if (ResultShown() && pauseButton)
        pauseButton->SetActive(false);
}

bool LevelShell::ResultShown() const {
    const GameManager* manager = level.Get();
    return manager != nullptr && manager->ResultShown();
}

void LevelShell::BackToTitle() {
    engine::SceneManager::LoadScene(titleScene);
}

void LevelShell::Pause() {
    // A tap on the pause button in the frame its panel came up, before this step hid the button.
    if (ResultShown())
        return;
    RunState::SetPaused(RunState::Reason::Player, true);
    if (pausedPanel)
        pausedPanel->SetActive(true);
    if (pauseButton)
        pauseButton->SetActive(false);
}

void LevelShell::Resume() {
    RunState::SetPaused(RunState::Reason::Player, false);
    if (pausedPanel)
        pausedPanel->SetActive(false);
    if (pauseButton)
        pauseButton->SetActive(true);
}

}  // namespace game
