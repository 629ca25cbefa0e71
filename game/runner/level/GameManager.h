#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"
#include "game/runner/level/FrameRateReadout.h"
#include "game/runner/level/GemReward.h"
#include "game/runner/level/LevelChoice.h"
#include "game/runner/level/RunOutcome.h"
#include "game/runner/level/RunProgress.h"

namespace engine {
class Material;
class Rigidbody;
class Text;
}  // namespace engine

namespace game {

class Rope;

/// Runs one level of the runner: shows the saved level's level object and the labels, lays out the 50
/// bonus bars beyond the end of the track, waits for the first press (which hides the tap-to-start
/// prompt and shows the rope's fuse), then fills the progress bar with the character's progress along
/// the track and plays the end-of-track blasts once it passes 99.6 percent. Also keeps the
/// frames-per-second readout (every `_hudRefreshRate` seconds: the frames played since the last one
/// over their unscaled time, so that a pause counts neither). One per level scene, on an object named and
/// tagged "GameManager".
///
/// The run ends when the fuse burns through (ShootRagdoll: the ragdoll flies along the bonus bars and
/// the verdict comes 3 s later, won if the progress bar is full) or on a deadly touch (KillPlayer: the
/// failure panel after 1 s). A won level multiplies its gems by the last bar reached and counts them
/// into the total (GiftGems). The panels' buttons call NextLevel and RestartGame.
///
/// The level scene lists this object before the character, so that its frame step runs first: the
/// press that starts the level is then also the press that starts the run while it is held.
///
/// Its fields are the scene's contract; the jobs are its parts: LevelChoice (which level shows),
/// RunProgress (the track, the progress bar and the bonus bars), FrameRateReadout, RunOutcome (the end
/// of the run, and the one writer of its game-over state), GemReward (the gems and the reward) and
/// ResultPanels (the panels and what they say).
class GameManager : public engine::Component {
public:
    engine::Ref<engine::SceneObject> leftPlatform;
    engine::Ref<engine::SceneObject> rightPlatform;
    engine::Ref<engine::SceneObject> leftWall;
    engine::Ref<engine::SceneObject> rightWall;
    std::vector<std::shared_ptr<engine::Material>> mats;
    std::vector<engine::Color> colors;
    bool isGameStarted = false;
    engine::Ref<engine::SceneObject> tapToStart;
    engine::Ref<Rope> rope;
    engine::Ref<engine::SceneObject> cam1;
    engine::Ref<engine::SceneObject> cam2;
    engine::Ref<engine::SceneObject> ragDoll;
    engine::Ref<engine::Rigidbody> ragdollBody;
    float shootForce = 0.0f;
    engine::Ref<engine::SceneObject> canvas;
    engine::Ref<engine::Transform> gemUITemplate;
    engine::Ref<engine::Transform> gemUI;
    engine::Ref<engine::Text> txtGemsCollected;
    engine::Ref<engine::Text> txtCurrentLevel;
    engine::Ref<engine::Text> txtNextLevel;
    engine::Ref<engine::SceneObject> progressBar;
    engine::Ref<engine::SceneObject> progressBarContainer;
    engine::Ref<engine::SceneObject> player;
    engine::Ref<engine::SceneObject> bonusTemplate;
    std::vector<engine::Ref<engine::SceneObject>> levels;
    engine::Ref<engine::SceneObject> panelLevelSuccess;
    engine::Ref<engine::SceneObject> panelLevelFail;
    engine::Ref<engine::SceneObject> levelSuccessVFX;
    bool isLoadLevel = true;
    engine::Ref<engine::SceneObject> bloodVFX;
    engine::Ref<engine::SceneObject> bloodExplosion;
    engine::Ref<engine::SceneObject> particleFX;

    /// What the result panels say; the texts are the scene's. The success panel's `txtRewardSum` shows
    /// `rewardSumFormat` with {0} the gems collected, {1} the multiplier of the last bar reached and {2}
    /// the gems counted so far, which climbs with the count-up to their product. The failure panel's
    /// `txtFailCause` shows `fuseOutCause` when the fuse burnt through short of the end, and on a deadly
    /// touch the entry of `hitCauses` whose entry in `hitCauseNames` begins the name of the deadly object
    /// touched ("Spikes" for "Spikes 3"), or `hitCauseOther`. Both labels are optional.
    engine::Ref<engine::Text> txtRewardSum;
    std::string rewardSumFormat = "{0} x {1} = {2}";
    engine::Ref<engine::Text> txtFailCause;
    std::string fuseOutCause;
    std::vector<std::string> hitCauseNames;
    std::vector<std::string> hitCauses;
    std::string hitCauseOther;

    static void Describe(engine::TypeBuilder<GameManager>& type);

    /// A gem was collected at `position` (world): an icon flies from there on the screen to the gem
    /// counter and the gem counts (and is saved) when it lands, 0.5 s later.
    void UpdateGem(glm::vec3 position);
    /// The fuse burnt through: show the bonus runway's platforms and walls, switch to the bonus camera
    /// and shoot the ragdoll along the bars; the verdict follows 3 s later.
    void ShootRagdoll();
    /// The character touched a deadly object: the ragdoll drops with blood, the failure panel follows
    /// after 1 s. `pos1`, the contact point, places nothing.
    void KillPlayer(glm::vec3 pos1);
    /// Reloads the level scene (build index 1); the shared state stays.
    void RestartGame();
    /// Advances and saves the level, then reloads.
    void NextLevel();

    /// The fuse burnt through (the character's last point went): the run is over; ShootRagdoll follows.
    void EndRun() { outcome_.End(); }
    /// The run is over (the fuse burnt through or a deadly touch); the one place that says so.
    bool IsGameOver() const { return outcome_.Over(); }

    /// A result panel (success or failure) is up: the level waits for its button.
    bool ResultShown() const;
    /// The character has reached the end of the track (the progress bar is full).
    bool IsProgressTargetReached() const { return progress_.TargetReached(); }
    /// The gems of this level and the bonus the last bar reached shows.
    GemReward& Gems() { return gems_; }
    const GemReward& Gems() const { return gems_; }

protected:
    void Start() override;
    void Update() override;

private:
    LevelChoice levelChoice_;
    RunProgress progress_;
    FrameRateReadout readout_;
    RunOutcome outcome_;
    GemReward gems_;
    engine::Ref<engine::Text> _fpsText;
    float _hudRefreshRate = 1.0f;
    float time = 0.0f;  // kept, and dumped, for the scene's contract; nothing reads it
};

}  // namespace game
