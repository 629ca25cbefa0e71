#include "game/arena/ArenaHud.h"

#include <algorithm>
#include <string>

#include "engine/core/TypeRegistry.h"
#include "game/arena/PlayerController.h"

using namespace engine;

void ArenaHud::Describe(TypeBuilder<ArenaHud>& type) {
    type.Field("player", &ArenaHud::player).Field("livesText", &ArenaHud::livesText);
}

void ArenaHud::Update() {
    // Hits after death keep lowering the count; the display stops at none.
    const int lives = std::max(player->LivesRemaining(), 0);
    if (lives == shownLives_)
        return;
    shownLives_ = lives;
    livesText->text = "Lives: " + std::to_string(lives);
}
