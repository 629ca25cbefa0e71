/*
 * Turns the dust field's swallowed count into a share each frame, shows it as a whole percentage
 * and tests for the two endings. Once End has set `over_`, the label still follows the count but
 * no ending is tested again.
 */
#include "game/arena/ArenaRound.h"

#include <algorithm>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneManager.h"
#include "game/arena/PlayerController.h"
#include "game/gpu/DustManager.h"

void ArenaRound::Describe(engine::TypeBuilder<ArenaRound>& type) {
    type.Field("player", &ArenaRound::player)
        .Field("dust", &ArenaRound::dust)
        .Field("dustText", &ArenaRound::dustText)
        .Field("panel", &ArenaRound::panel)
        .Field("panelTitle", &ArenaRound::panelTitle)
        .Field("clearedShare", &ArenaRound::clearedShare)
        .Field("panelDelay", &ArenaRound::panelDelay)
        .State("over", &ArenaRound::over_)
        .State("cleared", &ArenaRound::cleared_);
}

void ArenaRound::Update() {
    const DustManager& field = *dust;
    // At least one grain is assumed, so an empty field does not divide by zero.
    const float grains = static_cast<float>(std::max(field.numParticles, 1));
    const float share = static_cast<float>(field.ConsumedCount()) / grains;
    // The cast cuts the fraction off: a share of 0.505 shows 50%.
    const int32_t percent = std::min(100, static_cast<int32_t>(share * 100.0f));
    if (percent != shownPercent_) {
        shownPercent_ = percent;
        dustText->text = "Dust: " + std::to_string(percent) + "%";
    }
    if (over_)
        return;
    // Tested before the death, so a floor that comes clean during the panel delay still counts as
    // cleared.
    if (share >= clearedShare) {
        End(true);
    } else if (player->LivesRemaining() <= 0) {
        deadFor_ += engine::Time::DeltaTime();
        if (deadFor_ >= panelDelay)
            End(false);
    }
}

void ArenaRound::End(bool cleared) {
    over_ = true;
    cleared_ = cleared;
    panelTitle->text = cleared ? "ARENA CLEAN!" : "GAME OVER";
    panel->SetActive(true);
}

void ArenaRound::Restart() {
    engine::SceneManager::LoadScene(engine::SceneManager::Current().ActiveBuildIndex());
}
