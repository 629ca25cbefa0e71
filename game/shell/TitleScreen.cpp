/*
 * Fills the optional level and gem labels once at start, then on each frame marks the screen as
 * still and watches for the quit keys. The two play methods load a scene by its build index, and
 * the game itself is entered only through them.
 */
#include "game/shell/TitleScreen.h"

#include <string>

#include "engine/core/RunState.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/SavedSettings.h"
#include "game/runner/level/DataManager.h"

namespace game {

using engine::Input;
using engine::KeyCode;
using engine::SavedSettings;

void TitleScreen::Describe(engine::TypeBuilder<TitleScreen>& type) {
    type.Field("txtLevel", &TitleScreen::txtLevel)
        .Field("txtGems", &TitleScreen::txtGems)
        .Field("runnerScene", &TitleScreen::runnerScene)
        .Field("arenaScene", &TitleScreen::arenaScene);
}

void TitleScreen::Start() {
    // A missing key counts as 0 and shows "Level 1"; a stored 4 shows "Level 5".
    int level = SavedSettings::HasKey("level") ? SavedSettings::GetInt("level") : 0;
    // The key is tested first so that a stored total of 0 is shown as 0 and not replaced by the
    // fallback.
    int gems = SavedSettings::HasKey("gems") ? SavedSettings::GetInt("gems") : DataManager::gemsInHand;
    if (txtLevel)
        txtLevel->SetText("Level " + std::to_string(level + 1));
    if (txtGems)
        txtGems->SetText(std::to_string(gems));
}

void TitleScreen::Update() {
    engine::RunState::SetStill(true);
    if (Input::KeyPressed(KeyCode::Escape) || Input::KeyPressed(KeyCode::Back))
        engine::RunState::RequestQuit();
}

void TitleScreen::PlayRunner() {
    engine::SceneManager::LoadScene(runnerScene);
}

void TitleScreen::PlayArena() {
    engine::SceneManager::LoadScene(arenaScene);
}

}  // namespace game
