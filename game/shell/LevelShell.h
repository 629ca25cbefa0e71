#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

class GameManager;

/// A level's way out and its pause: the back button, Escape and the phone's back key load the title;
/// the pause button stops the game's clock (RunState's pause by the player) and shows `pausedPanel`,
/// whose resume button goes on where the game stopped. Its frame step runs while paused, so Escape
/// still leaves a paused level.
///
/// With `level` set (the runner), the level waits for the player until its first press, and the
/// windowed loop then runs it at a low rate; once one of its result panels is up, the pause button
/// hides and Pause does nothing, so that only one panel shows at a time (Escape still leaves).
class LevelShell : public engine::Component {
public:
    /// Shown while paused by the pause button.
    engine::Ref<engine::SceneObject> pausedPanel;
    /// Hidden while paused, so that only the panel's resume button resumes; optional.
    engine::Ref<engine::SceneObject> pauseButton;
    /// The runner's level controller, whose first press ends the wait; optional.
    engine::Ref<GameManager> level;
    int titleScene = 0;

    static void Describe(engine::TypeBuilder<LevelShell>& type);

    /// The back button: the title loads at the end of the frame.
    void BackToTitle();
    void Pause();
    void Resume();

    bool RunsWhilePaused() const override { return true; }

protected:
    void Update() override;

private:
    bool ResultShown() const;
};

}  // namespace game
