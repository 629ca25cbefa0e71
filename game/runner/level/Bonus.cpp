/*
 * Polls the gap between the bar and the tracked body until the bar is reached, then lights the
 * effects and publishes the value through DataManager.
 */
#include "game/runner/level/Bonus.h"

#include <cmath>
#include <string>

#include "engine/core/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/runner/level/DataManager.h"

namespace game {

using namespace engine;

namespace {
constexpr float ReachDistance = 2.5f;
}  // namespace

void Bonus::Describe(TypeBuilder<Bonus>& type) {
    type.Field("txtMsg", &Bonus::txtMsg)
        .Field("bar", &Bonus::bar)
        .State("value", &Bonus::value)
        .Field("magicVFX", &Bonus::magicVFX)
        .State("isReached", &Bonus::isReached);
}

// Changing the value does not refresh the label by itself; this has to be called afterwards.
void Bonus::ShowValue() {
    txtMsg->SetText(std::to_string(value) + " x");
}

void Bonus::Update() {
    if (isReached)
        return;
    float distance =
        std::abs(DataManager::playerBody->GetTransform().Position().z - GetTransform().Position().z);
    // Only depth counts, and strictly: for a bar at z = 100, a body at 97.6 reaches it and one at
    // 97.5 does not.
    if (!(distance < ReachDistance))
        return;
    for (const Ref<SceneObject>& effect : magicVFX) {
        effect->SetActive(true);
        isReached = true;
        // Overwrites what an earlier bar left here.
        DataManager::bonusMultiplyValue = value;
    }
}

}  // namespace game
