#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/ui/Text.h"

namespace game {

/// The title screen (build index 0): the game's name, the player's saved level and gem total, and a
/// button for each game. Nothing on it moves unless the player acts, so the windowed loop runs a frame
/// only when an event comes.
/// Escape (or the phone's back key) closes the game.
///
/// The saved values are only shown: the level shows as the runner's level labels do (the stored
/// number plus 1, level 1 before the first win) and the gems as the runner's counter would (the
/// stored total, or the process's total before the first level stored one); nothing is written.
class TitleScreen : public engine::Component {
public:
    engine::Ref<engine::Text> txtLevel;
    engine::Ref<engine::Text> txtGems;
    /// Build indices that the two buttons load.
    int runnerScene = 1;
    int arenaScene = 2;

    static void Describe(engine::TypeBuilder<TitleScreen>& type);

    /// The runner button.
    void PlayRunner();
    /// The arena button.
    void PlayArena();

protected:
    void Start() override;
    void Update() override;
};

}  // namespace game
