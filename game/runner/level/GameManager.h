#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Material;
class Rigidbody;
class Text;
}  // namespace engine
class Rope;

/// Runs one level of the runner: shows the saved level's level object and the labels, lays out the 50
/// bonus bars beyond the end of the track, waits for the first press (which hides the tap-to-start
/// prompt and shows the rope's fuse), then fills the progress bar with the character's progress along
/// the track and plays the end-of-track blasts once it passes 99.6 percent. Also keeps the
/// frames-per-second readout. One per level scene, on an object named and tagged "GameManager".
class GameManager : public engine::Component {
public:
    engine::Ref<engine::SceneObject> leftPlatform;
    engine::Ref<engine::SceneObject> rightPlatform;
    engine::Ref<engine::SceneObject> leftWall;
    engine::Ref<engine::SceneObject> rightWall;
    int32_t gemsCollectedInLelvel = 0;
    int32_t bonusGemsAwarded = 0;
    std::vector<std::shared_ptr<engine::Material>> mats;
    std::vector<engine::Color> colors;
    bool isGameStarted = false;
    bool isGameOver = false;
    engine::Ref<engine::SceneObject> tapToStart;
    engine::Ref<Rope> rope;
    engine::Ref<engine::SceneObject> cam1;
    engine::Ref<engine::SceneObject> cam2;
    engine::Ref<engine::SceneObject> ragDoll;
    engine::Ref<engine::Rigidbody> ragdollBody;
    float shootForce = 0.0f;
    engine::Ref<engine::SceneObject> canvas;
    engine::Ref<engine::Transform> gemUITemplate;
    engine::Ref<engine::Transform> gemUI;
    engine::Ref<engine::Text> txtGemsCollected;
    engine::Ref<engine::Text> txtCurrentLevel;
    engine::Ref<engine::Text> txtNextLevel;
    engine::Ref<engine::SceneObject> progressBar;
    engine::Ref<engine::SceneObject> progressBarContainer;
    engine::Ref<engine::SceneObject> player;
    engine::Ref<engine::SceneObject> bonusTemplate;
    std::vector<engine::Ref<engine::SceneObject>> levels;
    engine::Ref<engine::SceneObject> panelLevelSuccess;
    engine::Ref<engine::SceneObject> panelLevelFail;
    engine::Ref<engine::SceneObject> levelSuccessVFX;
    bool isLoadLevel = true;
    engine::Ref<engine::SceneObject> bloodVFX;
    engine::Ref<engine::SceneObject> bloodExplosion;
    engine::Ref<engine::SceneObject> particleFX;

    static void Describe(engine::TypeBuilder<GameManager>& type);

protected:
    void Start() override;
    void Update() override;

private:
    void ShowFPS();
    void LoadLevel();
    void UpdateCoinAndShow();
    void LoadBonusBars();
    void UpdateProgressBar();

    engine::Ref<engine::SceneObject> levelEnd;
    float travalDistance = 0.0f;
    float fillAmount = 0.0f;
    int32_t bonusCount = 0;
    engine::Ref<engine::Text> _fpsText;
    float _hudRefreshRate = 1.0f;
    float _timer = 0.0f;
    float time = 0.0f;
    bool isProgressTargetReached = false;
};
