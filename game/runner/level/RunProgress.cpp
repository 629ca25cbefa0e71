/*
 * Measures the player's way along z to a point 2 units short of the level end and turns it into
 * the progress bar's fill. Begin must run before Step, since it finds the end and sets the
 * distance that Step divides by. Once the threshold is passed, targetReached latches and later
 * steps return at once, so the ending plays a single time.
 */
#include "game/runner/level/RunProgress.h"

#include <cmath>

#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/runner/level/Bonus.h"
#include "game/runner/level/GameManager.h"
#include "game/runner/level/LevelEnd.h"

namespace game {

using namespace engine;

namespace {
constexpr int BonusBarCount = 50;
constexpr float TargetBeforeLevelEnd = 2.0f;
constexpr float FirstBarBeyondLevelEnd = 6.0f;
constexpr float BarSpacing = 2.75f;
constexpr double EndThresholdPercent = 99.6;

float Z(const Ref<SceneObject>& object) {
    return object->GetTransform().Position().z;
}
}  // namespace

void RunProgress::Begin(const GameManager& level) {
    levelEnd = SceneObject::Find("LevelEnd");
    // With the player at z 0 and the end at z 102, the target is z 100 and the distance 100.
    travelDistance = std::abs(Z(level.player) - (Z(levelEnd) - TargetBeforeLevelEnd));
    Log::Write("Travel distance = " + Log::Number(travelDistance));
    Required(level.progressBar->GetComponent<Image>(), "progress bar image").fillAmount = 0.0f;
    LayBonusBars(level);
}

// Bars get the values 1 to 50, the first 6 units beyond the end and the last 140.75 beyond it (6 +
// 49 * 2.75). The template's x and y are kept.
void RunProgress::LayBonusBars(const GameManager& level) {
    bonusCount = 1;
    float z = Z(levelEnd) + FirstBarBeyondLevelEnd;
    size_t c = 0;
    for (int i = 0; i < BonusBarCount; ++i) {
        SceneObject& copy = Instantiate(*level.bonusTemplate);
        Bonus& bonus = Required(copy.GetComponent<Bonus>(), "Bonus component on the bonus bar template");
        bonus.value = bonusCount;
        bonusCount = bonusCount + 1;
        bonus.ShowValue();
        MeshRenderer& renderer =
            Required(bonus.bar->GetComponent<MeshRenderer>(), "mesh renderer on the bar");
        renderer.GetMaterial().SetColor(level.colors.at(c));
        // Colours repeat in order: with three of them, the fourth bar takes the first again.
        c = c + 1 < level.colors.size() ? c + 1 : 0;
        glm::vec3 position = copy.GetTransform().Position();
        copy.GetTransform().SetPosition({position.x, position.y, z});
        z = z + BarSpacing;
    }
}

void RunProgress::Step(const GameManager& level) {
    if (targetReached)
        return;
    // On a track of 100 units with 60 remaining, percent comes to 40 and the fill to 0.4.
    float remaining = std::abs(Z(level.player) - (Z(levelEnd) - TargetBeforeLevelEnd));
    // A character that starts on the target point has no track to cover: it has reached the end.
    float percent =
        travelDistance > 0.0f ? std::abs(travelDistance - remaining) * 100.0f / travelDistance : 100.0f;
    fillAmount = percent / 100.0f;
    Image& image = Required(level.progressBar->GetComponent<Image>(), "progress bar image");
    image.fillAmount = fillAmount;
    if (static_cast<double>(percent) > EndThresholdPercent) {
        // Passing 99.6 percent counts as arrival, as a moving character rarely stops exactly on
        // the target. The fill is set to exactly 1 because RunOutcome::Verdict compares against
        // that value.
        image.fillAmount = 1.0f;
        targetReached = true;
        LevelEnd& end = Required(levelEnd->GetComponent<LevelEnd>(), "LevelEnd component");
        end.StartSequence(end.Show());
        level.levelSuccessVFX->SetActive(true);
    }
}

}  // namespace game
