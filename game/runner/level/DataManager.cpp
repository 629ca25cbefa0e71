/*
 * Hands the type builder the address of each shared static value under a key equal to its name, so
 * builder and game code use one storage.
 */
#include "game/runner/level/DataManager.h"

#include "engine/core/TypeBuilder.h"

namespace game {

void DataManager::Describe(engine::TypeBuilder<DataManager>& type) {
    type.Static("isMouseDown", &isMouseDown)
        .Static("gemsInHand", &gemsInHand)
        .Static("level", &level)
        .Static("playerBody", &playerBody)
        .Static("bonusMultiplyValue", &bonusMultiplyValue)
        .Static("isLoadingFistTime", &isLoadingFistTime);
}

}  // namespace game
