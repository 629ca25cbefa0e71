#include "game/runner/level/GameManager.h"

#include <cmath>
#include <string>

#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/AssetFieldTraits.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Analytics.h"
#include "engine/services/SavedSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/runner/character/Rope.h"
#include "game/runner/level/Bonus.h"
#include "game/runner/level/DataManager.h"
#include "game/runner/level/LevelEnd.h"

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

void GameManager::Describe(TypeBuilder<GameManager>& type) {
    type.Field("leftPlatform", &GameManager::leftPlatform)
        .Field("rightPlatform", &GameManager::rightPlatform)
        .Field("leftWall", &GameManager::leftWall)
        .Field("rightWall", &GameManager::rightWall)
        .State("gemsCollectedInLelvel", &GameManager::gemsCollectedInLelvel)
        .State("bonusGemsAwarded", &GameManager::bonusGemsAwarded)
        .Field("mats", &GameManager::mats)
        .Field("colors", &GameManager::colors)
        .State("isGameStarted", &GameManager::isGameStarted)
        .State("isGameOver", &GameManager::isGameOver)
        .Field("tapToStart", &GameManager::tapToStart)
        .Field("rope", &GameManager::rope)
        .Field("cam1", &GameManager::cam1)
        .Field("cam2", &GameManager::cam2)
        .Field("ragDoll", &GameManager::ragDoll)
        .Field("ragdollBody", &GameManager::ragdollBody)
        .Field("shootForce", &GameManager::shootForce)
        .Field("canvas", &GameManager::canvas)
        .Field("gemUITemplate", &GameManager::gemUITemplate)
        .Field("gemUI", &GameManager::gemUI)
        .Field("txtGemsCollected", &GameManager::txtGemsCollected)
        .Field("txtCurrentLevel", &GameManager::txtCurrentLevel)
        .Field("txtNextLevel", &GameManager::txtNextLevel)
        .Field("progressBar", &GameManager::progressBar)
        .State("levelEnd", &GameManager::levelEnd)
        .State("travalDistance", &GameManager::travalDistance)
        .State("fillAmount", &GameManager::fillAmount)
        .Field("progressBarContainer", &GameManager::progressBarContainer)
        .Field("player", &GameManager::player)
        .Field("bonusTemplate", &GameManager::bonusTemplate)
        .State("bonusCount", &GameManager::bonusCount)
        .Field("levels", &GameManager::levels)
        .Field("panelLevelSuccess", &GameManager::panelLevelSuccess)
        .Field("panelLevelFail", &GameManager::panelLevelFail)
        .Field("levelSuccessVFX", &GameManager::levelSuccessVFX)
        .Field("isLoadLevel", &GameManager::isLoadLevel)
        .Field("_fpsText", &GameManager::_fpsText)
        .Field("_hudRefreshRate", &GameManager::_hudRefreshRate)
        .State("_timer", &GameManager::_timer)
        .State("time", &GameManager::time)
        .State("isProgressTargetReached", &GameManager::isProgressTargetReached)
        .Field("bloodVFX", &GameManager::bloodVFX)
        .Field("bloodExplosion", &GameManager::bloodExplosion)
        .Field("particleFX", &GameManager::particleFX);
}

void GameManager::Start() {
    DataManager::isMouseDown = false;
    Time::SetTargetFrameRate(60);
    if (isLoadLevel)
        LoadLevel();
    levelEnd = SceneObject::Find("LevelEnd");
    travalDistance = std::abs(Z(player) - (Z(levelEnd) - TargetBeforeLevelEnd));
    Log::Write("Travel distance = " + Log::Number(travalDistance));
    Required(progressBar->GetComponent<Image>(), "progress bar image").fillAmount = 0.0f;
    LoadBonusBars();
    DataManager::playerBody = player;
    UpdateCoinAndShow();
}

void GameManager::LoadLevel() {
    DataManager::level = SavedSettings::HasKey("level") ? SavedSettings::GetInt("level") : 0;
    int count = static_cast<int>(levels.size());
    int i = DataManager::level;
    // A stored level beyond the level objects (or a negative one from a damaged store) shows one at random.
    if (i >= count || i < 0)
        i = Random::Range(0, count);
    levels.at(static_cast<size_t>(i))->SetActive(true);
    txtCurrentLevel->SetText(std::to_string(DataManager::level + 1));
    txtNextLevel->SetText(std::to_string(DataManager::level + 2));
    Analytics::Shared().GameStarted(DataManager::level);
}

void GameManager::UpdateCoinAndShow() {
    if (SavedSettings::HasKey("gems")) {
        DataManager::gemsInHand = SavedSettings::GetInt("gems");
    } else {
        SavedSettings::SetInt("gems", DataManager::gemsInHand);
    }
    txtGemsCollected->SetText(std::to_string(DataManager::gemsInHand));
}

void GameManager::LoadBonusBars() {
    bonusCount = 1;
    float z = Z(levelEnd) + FirstBarBeyondLevelEnd;
    size_t c = 0;
    for (int i = 0; i < BonusBarCount; ++i) {
        SceneObject& copy = Instantiate(*bonusTemplate);
        Bonus& bonus = Required(copy.GetComponent<Bonus>(), "Bonus component on the bonus bar template");
        bonus.value = bonusCount;
        bonusCount = bonusCount + 1;
        bonus.ShowValue();
        MeshRenderer& renderer =
            Required(bonus.bar->GetComponent<MeshRenderer>(), "mesh renderer on the bar");
        renderer.GetMaterial().SetColor(colors.at(c));
        c = c + 1 < colors.size() ? c + 1 : 0;
        glm::vec3 position = copy.GetTransform().Position();
        copy.GetTransform().SetPosition({position.x, position.y, z});
        z = z + BarSpacing;
    }
}

void GameManager::Update() {
    ShowFPS();
    if (isGameStarted) {
        UpdateProgressBar();
        return;
    }
    if (Input::PrimaryDown()) {
        Log::Write("Game Started...");
        isGameStarted = true;
        tapToStart->SetActive(false);
        rope->fuse->SetActive(true);
    }
}

void GameManager::ShowFPS() {
    float now = static_cast<float>(Time::UnscaledTime());
    if (now <= _timer)
        return;
    float frameTime = Time::UnscaledDeltaTime();
    // A frame of no length (a frame time of 0) shows 0 rather than dividing by zero.
    int framesPerSecond = frameTime > 0.0f ? static_cast<int>(1.0f / frameTime) : 0;
    _fpsText->SetText("FPS: " + std::to_string(framesPerSecond));
    _timer = now + _hudRefreshRate;
}

void GameManager::UpdateProgressBar() {
    if (isProgressTargetReached)
        return;
    float remaining = std::abs(Z(player) - (Z(levelEnd) - TargetBeforeLevelEnd));
    // A character that starts on the target point has no track to cover: it has reached the end.
    float percent =
        travalDistance > 0.0f ? std::abs(travalDistance - remaining) * 100.0f / travalDistance : 100.0f;
    fillAmount = percent / 100.0f;
    Image& image = Required(progressBar->GetComponent<Image>(), "progress bar image");
    image.fillAmount = fillAmount;
    if (static_cast<double>(percent) > EndThresholdPercent) {
        image.fillAmount = 1.0f;
        isProgressTargetReached = true;
        LevelEnd& end = Required(levelEnd->GetComponent<LevelEnd>(), "LevelEnd component");
        end.StartSequence(end.Show());
        levelSuccessVFX->SetActive(true);
    }
}
