#include "game/runner/level/GameManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/anim/Tween.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/AssetFieldTraits.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/services/SavedSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/runner/character/Rope.h"
#include "game/runner/level/Bonus.h"
#include "game/runner/level/DataManager.h"
#include "game/runner/level/Diamond.h"
#include "game/runner/level/LevelEnd.h"
#include "game/sound/GameSound.h"

using namespace engine;

namespace {
constexpr int BonusBarCount = 50;
constexpr float TargetBeforeLevelEnd = 2.0f;
constexpr float FirstBarBeyondLevelEnd = 6.0f;
constexpr float BarSpacing = 2.75f;
constexpr double EndThresholdPercent = 99.6;
constexpr int LevelSceneIndex = 1;
constexpr glm::vec3 ShotDirection{0.0f, 2.0f, 3.0f};
constexpr float VerdictDelay = 3.0f;
constexpr float FailPanelDelay = 1.0f;
constexpr float BloodRaise = 0.2f;
constexpr float IconFlight = 0.5f;
constexpr int MaxIcons = 100;
constexpr float ScatteredIconScale = 0.6f;
constexpr float ScatterDepth = 1.0f;
constexpr float CountUpSeconds = 1.4f;
constexpr float OneFrame = 0.001f;

constexpr float ContactReach = 0.05f;

float Z(const Ref<SceneObject>& object) {
    return object->GetTransform().Position().z;
}

/// `out` becomes `format` with each {0}, {1} and {2} replaced by the value of that place. It writes
/// into the label's own text, so that the count-up reuses its room instead of allocating every step.
void Fill(std::string& out, const std::string& format, const int32_t (&values)[3]) {
    out.clear();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' && format[i + 1] >= '0' &&
            format[i + 1] <= '2') {
            char digits[12];
            const auto written = std::to_chars(digits, digits + sizeof digits, values[format[i + 1] - '0']);
            out.append(digits, written.ptr);
            i += 2;
        } else {
            out += format[i];
        }
    }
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
        .Field("particleFX", &GameManager::particleFX)
        .Field("txtRewardSum", &GameManager::txtRewardSum)
        .Field("rewardSumFormat", &GameManager::rewardSumFormat)
        .Field("txtFailCause", &GameManager::txtFailCause)
        .Field("fuseOutCause", &GameManager::fuseOutCause)
        .Field("hitCauseNames", &GameManager::hitCauseNames)
        .Field("hitCauses", &GameManager::hitCauses)
        .Field("hitCauseOther", &GameManager::hitCauseOther)
        .MinLength("colors", &GameManager::colors, 1)
        .SameLength("hitCauseNames", &GameManager::hitCauseNames, "hitCauses", &GameManager::hitCauses)
        .Check([](const GameManager& self) {
            if (self.isLoadLevel && self.levels.empty())
                throw FieldError("'isLoadLevel' is set and 'levels' is empty: there is no level to show");
        });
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
    if (Text* sum = txtRewardSum.Get())
        sum->text.reserve(rewardSumFormat.size() + 3 * 11);  // room for the longest sum, made now
    LoadBonusBars();
    DataManager::playerBody = player;
    UpdateCoinAndShow();
    // The gem icons are copies made in frames under the canvas: an icon for each gem of the scene,
    // which stays until the scene reloads, and the reward's scattered icons.
    size_t gems = 0;
    for (const auto& object : Owner().GetScene().Objects())
        gems += object->GetComponent<Diamond>() != nullptr ? 1 : 0;
    Transform& icons = canvas->GetTransform();
    icons.ReserveChildren(icons.ChildCount() + gems + static_cast<size_t>(MaxIcons));
    giftIcons_.reserve(static_cast<size_t>(MaxIcons));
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
    // This step runs only in frames that are played, and the unscaled clock stands still while the game
    // is paused: the readout counts the played frames and their time since the last readout. The first
    // frame after a pause, measured by the windowed loop from the last paused frame, may last a sliver
    // of a millisecond; counted as one frame among the others it does not make the readout jump.
    ++framesSinceReadout_;
    secondsSinceReadout_ += static_cast<double>(Time::UnscaledDeltaTime());
    float now = static_cast<float>(Time::UnscaledTime());
    if (now <= _timer)
        return;
    // Frames of no length (a frame time of 0) show 0 rather than dividing by zero.
    const long framesPerSecond =
        secondsSinceReadout_ > 0.0 ? std::lround(framesSinceReadout_ / secondsSinceReadout_) : 0;
    _fpsText->SetText("FPS: " + std::to_string(framesPerSecond));
    framesSinceReadout_ = 0;
    secondsSinceReadout_ = 0.0;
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

Transform& GameManager::MakeGemIcon() {
    return Instantiate(gemUITemplate->Owner(), &canvas->GetTransform()).GetTransform();
}

void GameManager::UpdateGem(glm::vec3 position) {
    Transform& icon = MakeGemIcon();
    icon.SetLocalScale(gemUI->LocalScale());
    const Camera& camera = Required(Camera::Main(), "main camera (an active Camera tagged \"MainCamera\")");
    icon.SetPosition(camera.WorldToScreenPoint(position));
    // The icon stays over the counter's icon once it lands, until the scene reloads.
    Tween::MoveTo(icon, gemUI->Position(), IconFlight)
        .OnComplete([this] {
            gemsCollectedInLelvel = gemsCollectedInLelvel + 1;
            DataManager::gemsInHand = DataManager::gemsInHand + 1;
            txtGemsCollected->SetText(std::to_string(DataManager::gemsInHand));
            SavedSettings::SetInt("gems", DataManager::gemsInHand);
            GameSound::Play(GameSound::Effect::GemLanded);
        })
        .LinkTo(*this);
}

void GameManager::ShootRagdoll() {
    leftPlatform->SetActive(true);
    rightPlatform->SetActive(true);
    leftWall->SetActive(true);
    rightWall->SetActive(true);
    cam1->SetActive(false);
    cam2->SetActive(true);
    ragDoll->SetActive(true);
    ragdollBody->AddForce(ShotDirection * shootForce, ForceMode::Impulse);
    DataManager::playerBody = ragdollBody->Owner();
    StartSequence(CheckLevelSuccessOrFail());
}

Sequence GameManager::CheckLevelSuccessOrFail() {
    co_await Wait(VerdictDelay);
    if (Required(progressBar->GetComponent<Image>(), "progress bar image").fillAmount == 1.0f) {
        ShowRewardSum(gemsCollectedInLelvel, DataManager::bonusMultiplyValue, 0);
        panelLevelSuccess->SetActive(true);
        Analytics::Shared().GameFinished(true, 0);
        StartSequence(GiftGems());
    } else {
        if (Text* cause = txtFailCause.Get())
            cause->SetText(fuseOutCause);
        panelLevelFail->SetActive(true);
        Analytics::Shared().GameFinished(false, 0);
    }
}

void GameManager::KillPlayer(glm::vec3 pos1) {
    // `pos1` places nothing; it names what killed the character on the failure panel.
    if (Text* cause = txtFailCause.Get())
        cause->SetText(HitCause(pos1));
    isGameOver = true;
    ragDoll->SetActive(true);
    const glm::vec3 body = ragdollBody->GetTransform().Position();
    if (SceneObject* blood = bloodVFX.Get())
        Instantiate(*blood, body + glm::vec3(0.0f, BloodRaise, 0.0f), blood->GetTransform().Rotation());
    if (SceneObject* burst = bloodExplosion.Get())
        Instantiate(*burst, body, burst->GetTransform().Rotation());
    DataManager::playerBody = ragdollBody->Owner();
    StartSequence(LoadLevelFail());
}

const std::string& GameManager::HitCause(glm::vec3 contact) const {
    // The contact point is the closest point of the deadly collider to the character: on its surface.
    std::vector<Collider*> touching;  // made once, at the death
    Physics::OverlapSphere(contact, ContactReach, touching, Physics::AllLayers,
                           QueryTriggerInteraction::Collide);
    const size_t pairs = hitCauseNames.size();  // as many as hitCauses: checked at load
    for (const Collider* collider : touching) {
        const SceneObject& object = collider->Owner();
        if (object.Tag() != "Obstacle")
            continue;
        for (size_t i = 0; i < pairs; ++i) {
            if (!hitCauseNames[i].empty() && object.Name().rfind(hitCauseNames[i], 0) == 0)
                return hitCauses[i];
        }
    }
    return hitCauseOther;
}

void GameManager::ShowRewardSum(int32_t gems, int32_t multiplier, int32_t counted) {
    if (Text* sum = txtRewardSum.Get())
        Fill(sum->text, rewardSumFormat, {gems, multiplier, counted});
}

Sequence GameManager::LoadLevelFail() {
    co_await Wait(FailPanelDelay);
    panelLevelFail->SetActive(true);
}

Sequence GameManager::GiftGems() {
    co_await Wait(IconFlight);
    const int32_t collected = gemsCollectedInLelvel;
    const int32_t multiplier = DataManager::bonusMultiplyValue;
    gemsCollectedInLelvel = gemsCollectedInLelvel * DataManager::bonusMultiplyValue;
    const float width = static_cast<float>(Screen::Width() / 2) * 0.5f;
    std::vector<Ref<Transform>>& gems = giftIcons_;
    gems.clear();
    const int numberOfGemsToCreate = std::min(gemsCollectedInLelvel, MaxIcons);
    for (int i = 0; i < numberOfGemsToCreate; ++i) {
        Transform& icon = MakeGemIcon();
        icon.SetLocalScale(gemUI->LocalScale() * ScatteredIconScale);
        gems.emplace_back(icon);
        const glm::vec3 p = icon.Position();
        Tween::MoveTo(
            icon,
            {Random::Range(p.x - width, p.x + width), Random::Range(p.y - width, p.y + width), ScatterDepth},
            IconFlight);
        co_await Wait(OneFrame);
    }
    co_await Wait(IconFlight);
    for (const Ref<Transform>& icon : gems) {
        if (Transform* live = icon.Get()) {
            Tween::ScaleTo(*live, gemUI->LocalScale(), IconFlight);
            Tween::MoveTo(*live, gemUI->Position(), IconFlight);
        }
    }
    co_await Wait(IconFlight);
    for (const Ref<Transform>& icon : gems) {
        if (Transform* live = icon.Get())
            Destroy(live->Owner());
    }
    // G is read as it is now: an icon of a gem collected late may have landed meanwhile.
    const int32_t won = gemsCollectedInLelvel;
    int loopCount = won;
    int incrementer = 1;
    if (won > MaxIcons) {
        loopCount = MaxIcons;
        incrementer = won / MaxIcons;
    }
    int32_t counted = 0;
    for (int i = 0; i < loopCount; ++i) {
        co_await Wait(CountUpSeconds / static_cast<float>(won));
        // The last step adds what the even steps leave over, so that all G gems are counted.
        const int step = i == loopCount - 1 ? won - incrementer * (loopCount - 1) : incrementer;
        DataManager::gemsInHand = DataManager::gemsInHand + step;
        txtGemsCollected->SetText(std::to_string(DataManager::gemsInHand));
        counted += step;
        ShowRewardSum(collected, multiplier, counted);
        GameSound::Play(GameSound::Effect::CountTick);
    }
    SavedSettings::SetInt("gems", DataManager::gemsInHand);
}

bool GameManager::ResultShown() const {
    const SceneObject* success = panelLevelSuccess.Get();
    const SceneObject* fail = panelLevelFail.Get();
    return (success != nullptr && success->ActiveSelf()) || (fail != nullptr && fail->ActiveSelf());
}

void GameManager::RestartGame() {
    // Loading in place of every loaded scene also unloads the level scene itself.
    SceneManager::LoadScene(LevelSceneIndex);
}

void GameManager::NextLevel() {
    DataManager::level = DataManager::level + 1;
    SavedSettings::SetInt("level", DataManager::level);
    RestartGame();
}
