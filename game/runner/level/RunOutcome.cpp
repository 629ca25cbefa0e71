/*
 * Plays out the two ways a run finishes, each as an immediate step followed by a timed sequence
 * started on the GameManager. The bonus flight swaps cameras, launches the ragdoll and leaves the
 * result to Verdict; a deadly touch raises the game-over flag, adds the blood and leaves the panel
 * to ShowFailure. Both point DataManager::playerBody at the ragdoll body's owner.
 */
#include "game/runner/level/RunOutcome.h"

#include "engine/core/Instantiate.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Image.h"
#include "game/runner/level/DataManager.h"
#include "game/runner/level/GameManager.h"
#include "game/runner/level/ResultPanels.h"

namespace game {

using namespace engine;

namespace {
constexpr glm::vec3 ShotDirection{0.0f, 2.0f, 3.0f};
constexpr float VerdictDelay = 3.0f;
constexpr float FailPanelDelay = 1.0f;
constexpr float BloodRaise = 0.2f;
}  // namespace

void RunOutcome::ShootRagdoll(GameManager& level) {
    level.leftPlatform->SetActive(true);
    level.rightPlatform->SetActive(true);
    level.leftWall->SetActive(true);
    level.rightWall->SetActive(true);
    level.cam1->SetActive(false);
    level.cam2->SetActive(true);
    level.ragDoll->SetActive(true);
    // The direction is not normalised, so its length of about 3.6 scales the launch too: a
    // shootForce of 10 gives an impulse of (0, 20, 30).
    level.ragdollBody->AddForce(ShotDirection * level.shootForce, ForceMode::Impulse);
    DataManager::playerBody = level.ragdollBody->Owner();
    level.StartSequence(Verdict(level));
}

Sequence RunOutcome::Verdict(GameManager& level) {
    co_await Wait(VerdictDelay);
    // The exact comparison works because RunProgress::Step writes a literal 1.0f once past its
    // threshold; a run stopped at 99.5 percent holds 0.995 and fails.
    if (Required(level.progressBar->GetComponent<Image>(), "progress bar image").fillAmount == 1.0f) {
        // The multiplier is read only after the wait, so it is the value DataManager holds once
        // the flight has had its three seconds.
        ResultPanels::ShowRewardSum(level, level.Gems().collected, DataManager::bonusMultiplyValue, 0);
        ResultPanels::ShowSuccess(level);
        Analytics::Shared().GameFinished(true, 0);
        level.StartSequence(level.Gems().Gift(level));
    } else {
        ResultPanels::ShowFuseOut(level);
        ResultPanels::ShowFail(level);
        Analytics::Shared().GameFinished(false, 0);
    }
}

void RunOutcome::KillPlayer(GameManager& level, glm::vec3 contact) {
    // `contact` places nothing; it names what killed the character on the failure panel.
    ResultPanels::ShowHit(level, contact);
    End();
    level.ragDoll->SetActive(true);
    const glm::vec3 body = level.ragdollBody->GetTransform().Position();
    // Either effect may be unset and is then skipped.
    if (SceneObject* blood = level.bloodVFX.Get())
        Instantiate(*blood, body + glm::vec3(0.0f, BloodRaise, 0.0f), blood->GetTransform().Rotation());
    if (SceneObject* burst = level.bloodExplosion.Get())
        Instantiate(*burst, body, burst->GetTransform().Rotation());
    DataManager::playerBody = level.ragdollBody->Owner();
    level.StartSequence(ShowFailure(level));
}

Sequence RunOutcome::ShowFailure(GameManager& level) {
    co_await Wait(FailPanelDelay);
    ResultPanels::ShowFail(level);
}

}  // namespace game
