#include "game/GameRegistry.h"

#include "engine/core/TypeRegistry.h"
#include "engine/scene/DataAssets.h"
#include "game/gpu/FXAAEffect.h"
#include "game/gpu/PostProcessingManager.h"
#include "game/gpu/ScreenCol.h"
#include "game/runner/character/Follow.h"
#include "game/runner/character/Rope.h"
#include "game/runner/character/Rope2.h"
#include "game/runner/input/MovementCtrl.h"
#include "game/runner/level/AnalyticsManager.h"
#include "game/runner/level/Bonus.h"
#include "game/runner/level/DataManager.h"
#include "game/runner/level/GameManager.h"
#include "game/runner/level/LevelEnd.h"
#include "game/sample/Spawner.h"
#include "game/sample/Spinner.h"

namespace game {

void RegisterGameTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<Spinner>("Spinner");
    TypeRegistry::Register<Spawner>("Spawner");
    TypeRegistry::Register<Follow>("Follow");
    TypeRegistry::Register<Rope>("Rope");
    TypeRegistry::Register<Rope2>("Rope2");
    TypeRegistry::Register<DataManager>("DataManager");
    TypeRegistry::Register<GameManager>("GameManager");
    TypeRegistry::Register<AnalyticsManager>("AnalyticsManager");
    TypeRegistry::Register<Bonus>("Bonus");
    TypeRegistry::Register<LevelEnd>("LevelEnd");
    TypeRegistry::Register<MovementCtrl>("MovementCtrl");
    TypeRegistry::Register<PostProcessingManager>("PostProcessingManager");
    engine::DataAssets::Register<FXAAEffect>("FXAAEffect");
    engine::DataAssets::Register<ScreenCol>("ScreenCol");
}

void ResetGameState() {
    DataManager::isMouseDown = false;
    DataManager::gemsInHand = 10;
    DataManager::level = 0;
    DataManager::playerBody = nullptr;
    DataManager::bonusMultiplyValue = 0;
    DataManager::isLoadingFistTime = true;
}

}  // namespace game
