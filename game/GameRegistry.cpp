#include "game/GameRegistry.h"

#include "engine/core/TypeRegistry.h"
#include "game/sample/Spawner.h"
#include "game/sample/Spinner.h"

namespace game {

void RegisterGameTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<Spinner>("Spinner");
    TypeRegistry::Register<Spawner>("Spawner");
}

}  // namespace game
