/*
 * Drives a level from its first frame to its reload by passing each event to the part that handles
 * it. Start prepares the parts, and Update then waits for the first press and from the next frame
 * on steps the progress. Gem pickups, the end of the run and the panel buttons arrive through the
 * public methods, which forward them. The parts receive this object as an argument and read the
 * scene's references from it, while values that must outlast a reload go through DataManager.
 */
#include "game/runner/level/GameManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/AssetFieldTraits.h"
#include "engine/render/Material.h"
#include "engine/ui/Text.h"
#include "game/runner/character/Rope.h"
#include "game/runner/level/DataManager.h"
#include "game/runner/level/ResultPanels.h"

namespace game {

using namespace engine;

// A value kept by a part is registered with two member pointers, first the part and then its
// field. The conditions at the end guard assumptions made elsewhere: ResultPanels::HitCause uses
// one index for both hit lists, so their lengths have to match.
void GameManager::Describe(TypeBuilder<GameManager>& type) {
    // The keys and their order are the scene's and the dump's; the values the parts keep are listed
    // under the keys they had when they were the manager's own.
    type.Field("leftPlatform", &GameManager::leftPlatform)
        .Field("rightPlatform", &GameManager::rightPlatform)
        .Field("leftWall", &GameManager::leftWall)
        .Field("rightWall", &GameManager::rightWall)
        .State("gemsCollectedInLelvel", &GameManager::gems_, &GemReward::collected)
        .State("bonusGemsAwarded", &GameManager::gems_, &GemReward::bonusAwarded)
        .Field("mats", &GameManager::mats)
        .Field("colors", &GameManager::colors)
        .State("isGameStarted", &GameManager::isGameStarted)
        .State("isGameOver", &GameManager::outcome_, &RunOutcome::isGameOver)
        .Field("tapToStart", &GameManager::tapToStart)
        .Field("rope", &GameManager::rope)
        .Field("cam1", &GameManager::cam1)
        .Field("cam2", &GameManager::cam2)
        .Field("ragDoll", &GameManager::ragDoll)
        .Field("ragdollBody", &GameManager::ragdollBody)
        .Field("shootForce", &GameManager::shootForce)
        .Field("canvas", &GameManager::canvas)
        .Field("gemUITemplate", &GameManager::gemUITemplate)
        .Field("gemUI", &GameManager::gemUI)
        .Field("txtGemsCollected", &GameManager::txtGemsCollected)
        .Field("txtCurrentLevel", &GameManager::txtCurrentLevel)
        .Field("txtNextLevel", &GameManager::txtNextLevel)
        .Field("progressBar", &GameManager::progressBar)
        .State("levelEnd", &GameManager::progress_, &RunProgress::levelEnd)
        .State("travalDistance", &GameManager::progress_, &RunProgress::travelDistance)
        .State("fillAmount", &GameManager::progress_, &RunProgress::fillAmount)
        .Field("progressBarContainer", &GameManager::progressBarContainer)
        .Field("player", &GameManager::player)
        .Field("bonusTemplate", &GameManager::bonusTemplate)
        .State("bonusCount", &GameManager::progress_, &RunProgress::bonusCount)
        .Field("levels", &GameManager::levels)
        .Field("panelLevelSuccess", &GameManager::panelLevelSuccess)
        .Field("panelLevelFail", &GameManager::panelLevelFail)
        .Field("levelSuccessVFX", &GameManager::levelSuccessVFX)
        .Field("isLoadLevel", &GameManager::isLoadLevel)
        .Field("_fpsText", &GameManager::_fpsText)
        .Field("_hudRefreshRate", &GameManager::_hudRefreshRate)
        .State("_timer", &GameManager::readout_, &FrameRateReadout::nextReadout)
        .State("time", &GameManager::time)
        .State("isProgressTargetReached", &GameManager::progress_, &RunProgress::targetReached)
        .Field("bloodVFX", &GameManager::bloodVFX)
        .Field("bloodExplosion", &GameManager::bloodExplosion)
        .Field("particleFX", &GameManager::particleFX)
        .Field("txtRewardSum", &GameManager::txtRewardSum)
        .Field("rewardSumFormat", &GameManager::rewardSumFormat)
        .Field("txtFailCause", &GameManager::txtFailCause)
        .Field("fuseOutCause", &GameManager::fuseOutCause)
        .Field("hitCauseNames", &GameManager::hitCauseNames)
        .Field("hitCauses", &GameManager::hitCauses)
        .Field("hitCauseOther", &GameManager::hitCauseOther)
        .MinLength("colors", &GameManager::colors, 1)
        .SameLength("hitCauseNames", &GameManager::hitCauseNames, "hitCauses", &GameManager::hitCauses)
        .Check([](const GameManager& self) {
            // LevelChoice::Show falls back to a random index below the number of levels, and an
            // empty list has no index that its at() call would accept.
            if (self.isLoadLevel && self.levels.empty())
                throw FieldError("'isLoadLevel' is set and 'levels' is empty: there is no level to show");
        });
}

void GameManager::Start() {
    // Statics survive a scene reload, so a level left while the screen was held would otherwise
    // begin with the press still set.
    DataManager::isMouseDown = false;
    Time::SetTargetFrameRate(60);
    // When the flag is off, no level object is activated, the level labels keep the scene's texts
    // and DataManager::level keeps the value it already had.
    if (isLoadLevel)
        levelChoice_.Show(*this);
    progress_.Begin(*this);
    // The reference is static too and has to be pointed at this scene's character after each load.
    DataManager::playerBody = player;
    gems_.Begin(*this);
    ResultPanels::Prepare(*this);
}

void GameManager::Update() {
    // Stepped ahead of the start check, so the frames spent waiting for the first press count in
    // the readout as well.
    readout_.Step(*_fpsText, _hudRefreshRate);
    if (isGameStarted) {
        progress_.Step(*this);
        return;
    }
    // The frame of the press only starts the level; progress_ takes its first step in the
    // following frame, through the branch above.
    if (Input::PrimaryDown()) {
        Log::Write("Game Started...");
        isGameStarted = true;
        tapToStart->SetActive(false);
        rope->fuse->SetActive(true);
    }
}

void GameManager::UpdateGem(glm::vec3 position) {
    gems_.Collect(*this, position);
}

void GameManager::ShootRagdoll() {
    outcome_.ShootRagdoll(*this);
}

void GameManager::KillPlayer(glm::vec3 pos1) {
    outcome_.KillPlayer(*this, pos1);
}

// Derived from the panels' own active flags rather than stored, so it cannot disagree with them. A
// panel reference that is not set counts as not shown.
bool GameManager::ResultShown() const {
    return ResultPanels::Shown(*this);
}

void GameManager::RestartGame() {
    levelChoice_.Restart();
}

// With level 4 in hand, 5 is saved before the reload; the new scene's Show reads it back and the
// labels read 6 and 7.
void GameManager::NextLevel() {
    levelChoice_.Next();
}

}  // namespace game
