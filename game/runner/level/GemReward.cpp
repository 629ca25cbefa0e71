/*
 * Keeps the gem total on the counter, in DataManager and in the saved settings in step. Begin
 * loads the total and has to run before gems are collected or rewarded. Collect counts a gem only
 * when its icon's flight completes, so the count trails the touch. Gift runs as a sequence over
 * many frames: it multiplies the level's gems, plays the icons out and back, and then counts the
 * product into the total in steps.
 */
#include "game/runner/level/GemReward.h"

#include <algorithm>
#include <string>

#include "engine/anim/Tween.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/services/SavedSettings.h"
#include "engine/ui/Text.h"
#include "game/runner/level/DataManager.h"
#include "game/runner/level/Diamond.h"
#include "game/runner/level/GameManager.h"
#include "game/runner/level/ResultPanels.h"
#include "game/sound/GameSound.h"

namespace game {

using namespace engine;

namespace {
// In seconds; Gift also waits this long between its stages, so each movement has time to finish
// before the next one starts.
constexpr float IconFlight = 0.5f;
constexpr int MaxIcons = 100;
constexpr float ScatteredIconScale = 0.6f;
constexpr float ScatterDepth = 1.0f;
constexpr float CountUpSeconds = 1.4f;
constexpr float OneFrame = 0.001f;
}  // namespace

void GemReward::Begin(GameManager& level) {
    // A saved total replaces whatever the static holds. With nothing saved, the value in hand (10
    // unless changed) becomes the first saved total.
    if (SavedSettings::HasKey("gems")) {
        DataManager::gemsInHand = SavedSettings::GetInt("gems");
    } else {
        SavedSettings::SetInt("gems", DataManager::gemsInHand);
    }
    level.txtGemsCollected->SetText(std::to_string(DataManager::gemsInHand));
    // The gem icons are copies made in frames under the canvas: an icon for each gem of the scene,
    // which stays until the scene reloads, and the reward's scattered icons.
    size_t gems = 0;
    for (const auto& object : level.Owner().GetScene().Objects())
        gems += object->GetComponent<Diamond>() != nullptr ? 1 : 0;
    Transform& icons = level.canvas->GetTransform();
    // The new room comes on top of the children already there: 8 children and 30 gems reserve 8 +
    // 30 + 100 = 138 places.
    icons.ReserveChildren(icons.ChildCount() + gems + static_cast<size_t>(MaxIcons));
    giftIcons_.reserve(static_cast<size_t>(MaxIcons));
}

// The copy appears where the template puts it; callers set scale and position themselves.
Transform& GemReward::MakeIcon(const GameManager& level) {
    return Instantiate(level.gemUITemplate->Owner(), &level.canvas->GetTransform()).GetTransform();
}

void GemReward::Collect(GameManager& level, glm::vec3 position) {
    Transform& icon = MakeIcon(level);
    icon.SetLocalScale(level.gemUI->LocalScale());
    const Camera& camera = Required(Camera::Main(), "main camera (an active Camera tagged \"MainCamera\")");
    // The canvas icons are placed in screen coordinates, so the gem's world position is projected
    // through the main camera first.
    icon.SetPosition(camera.WorldToScreenPoint(position));
    // The icon stays over the counter's icon once it lands, until the scene reloads.
    Tween::MoveTo(icon, level.gemUI->Position(), IconFlight)
        .OnComplete([this, &level] {
            // Runs at landing and uses this object and the level by reference, which is why the
            // tween is linked to the manager. Saving here keeps each gem as soon as it counts.
            collected = collected + 1;
            DataManager::gemsInHand = DataManager::gemsInHand + 1;
            level.txtGemsCollected->SetText(std::to_string(DataManager::gemsInHand));
            SavedSettings::SetInt("gems", DataManager::gemsInHand);
            GameSound::Play(GameSound::Effect::GemLanded);
        })
        .LinkTo(level);
}

Sequence GemReward::Gift(GameManager& level) {
    // A gem touched just before the end still has its icon in the air; waiting one full flight
    // lets it land and count before the multiplication.
    co_await Wait(IconFlight);
    // Both factors are copied because collected is overwritten with the product, while the reward
    // label still has to show them.
    const int32_t gemsOfLevel = collected;
    const int32_t multiplier = DataManager::bonusMultiplyValue;
    // 7 gems with a multiplier of 3 become 21. A product of 0 creates no icons and skips the
    // count-up.
    collected = collected * DataManager::bonusMultiplyValue;
    // The integer division drops an odd pixel: a screen 1081 wide gives 540 and a spread of 270 to
    // either side of the icon, horizontally and vertically.
    const int halfScreen = Screen::Width() / 2;  // in whole pixels
    const float width = static_cast<float>(halfScreen) * 0.5f;
    std::vector<Ref<Transform>>& gems = giftIcons_;
    gems.clear();
    const int numberOfGemsToCreate = std::min(collected, MaxIcons);
    for (int i = 0; i < numberOfGemsToCreate; ++i) {
        Transform& icon = MakeIcon(level);
        icon.SetLocalScale(level.gemUI->LocalScale() * ScatteredIconScale);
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
        // The sequence has waited since the icons were made, so each reference is checked again
        // and an icon that is gone is skipped.
        if (Transform* live = icon.Get()) {
            Tween::ScaleTo(*live, level.gemUI->LocalScale(), IconFlight);
            Tween::MoveTo(*live, level.gemUI->Position(), IconFlight);
        }
    }
    co_await Wait(IconFlight);
    for (const Ref<Transform>& icon : gems) {
        if (Transform* live = icon.Get())
            Destroy(live->Owner());
    }
    // G is read as it is now: an icon of a gem collected late may have landed meanwhile.
    const int32_t won = collected;
    int loopCount = won;
    int incrementer = 1;
    // Caps the count-up at 100 steps. For 250 gems the step is 2: the first 99 steps add 198 and
    // the last adds the remaining 52.
    if (won > MaxIcons) {
        loopCount = MaxIcons;
        incrementer = won / MaxIcons;
    }
    int32_t counted = 0;
    for (int i = 0; i < loopCount; ++i) {
        // Up to 100 gems share 1.4 s, so 21 gems wait about 0.067 s each. The division never meets
        // 0, because the loop does not run then.
        co_await Wait(CountUpSeconds / static_cast<float>(won));
        // The last step adds what the even steps leave over, so that all G gems are counted.
        const int step = i == loopCount - 1 ? won - incrementer * (loopCount - 1) : incrementer;
        DataManager::gemsInHand = DataManager::gemsInHand + step;
        level.txtGemsCollected->SetText(std::to_string(DataManager::gemsInHand));
        counted += step;
        ResultPanels::ShowRewardSum(level, gemsOfLevel, multiplier, counted);
        GameSound::Play(GameSound::Effect::CountTick);
    }
    // One save covers the whole count-up; the steps above change only the value in memory and the
    // labels.
    SavedSettings::SetInt("gems", DataManager::gemsInHand);
}

}  // namespace game
