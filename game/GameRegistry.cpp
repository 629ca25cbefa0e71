#include "game/GameRegistry.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void RegisterGameTypes() {}

}  // namespace game
