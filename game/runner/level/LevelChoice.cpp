#include "game/runner/level/LevelChoice.h"

#include <string>

#include "engine/core/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/services/SavedSettings.h"
#include "engine/ui/Text.h"
#include "game/runner/level/DataManager.h"
#include "game/runner/level/GameManager.h"

namespace game {

using namespace engine;

namespace {
constexpr int LevelSceneIndex = 1;
}

void LevelChoice::Show(const GameManager& level) const {
    DataManager::level = SavedSettings::HasKey("level") ? SavedSettings::GetInt("level") : 0;
    int count = static_cast<int>(level.levels.size());
    int i = DataManager::level;
    // A stored level beyond the level objects (or a negative one from a damaged store) shows one at random.
    if (i >= count || i < 0)
        i = Random::Range(0, count);
    level.levels.at(static_cast<size_t>(i))->SetActive(true);
    level.txtCurrentLevel->SetText(std::to_string(DataManager::level + 1));
    level.txtNextLevel->SetText(std::to_string(DataManager::level + 2));
    Analytics::Shared().GameStarted(DataManager::level);
}

void LevelChoice::Restart() const {
    // Loading in place of every loaded scene also unloads the level scene itself.
    SceneManager::LoadScene(LevelSceneIndex);
}

void LevelChoice::Next() const {
    DataManager::level = DataManager::level + 1;
    SavedSettings::SetInt("level", DataManager::level);
    Restart();
}

}  // namespace game
