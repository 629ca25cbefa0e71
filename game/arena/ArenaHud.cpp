/*
 * Copies the player's lives and the round's figures into icons, a bar and labels each frame. The
 * last shown values are remembered so that icons and labels are touched only on a change.
 */
#include "game/arena/ArenaHud.h"

#include <algorithm>
#include <string>

#include "engine/core/TypeBuilder.h"
#include "game/arena/ArenaRound.h"
#include "game/arena/PlayerController.h"

namespace game {

using namespace engine;

void ArenaHud::Describe(TypeBuilder<ArenaHud>& type) {
    type.Field("player", &ArenaHud::player)
        .Field("round", &ArenaHud::round)
        .Field("lifeIcons", &ArenaHud::lifeIcons)
        .Field("dustBar", &ArenaHud::dustBar)
        .Field("dustText", &ArenaHud::dustText)
        .Field("ghostsText", &ArenaHud::ghostsText);
}

void ArenaHud::Update() {
    // Hits after death keep lowering the count; the display stops at none.
    const int lives = std::max(player->LivesRemaining(), 0);
    // The remembered values start at -1, which the clamped count never equals, so the first frame
    // sets the icons. With three icons and two lives, indexes 0 and 1 are on and 2 is off.
    if (lives != shownLives_) {
        shownLives_ = lives;
        for (size_t i = 0; i < lifeIcons.size(); ++i) {
            if (SceneObject* icon = lifeIcons[i].Get())
                icon->SetActive(static_cast<int>(i) < lives);
        }
    }
    const ArenaRound& figures = *round;
    if (Image* bar = dustBar.Get())
        bar->fillAmount = figures.Share();
    // The cast truncates: a share of 0.876 shows 87%.
    const int percent = std::min(100, static_cast<int>(figures.Share() * 100.0f));
    if (percent != shownPercent_) {
        shownPercent_ = percent;
        if (Text* label = dustText.Get())
            label->text = std::to_string(percent) + "%";
    }
    if (figures.GhostsEaten() != shownGhosts_) {
        shownGhosts_ = figures.GhostsEaten();
        if (Text* label = ghostsText.Get())
            label->text = "Ghosts eaten: " + std::to_string(shownGhosts_);
    }
}

}  // namespace game
