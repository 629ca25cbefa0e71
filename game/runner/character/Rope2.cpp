/*
 * Picks the piece to show and the roll angle once, in the start step.
 */
#include "game/runner/character/Rope2.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

namespace game {

using namespace engine;

namespace {
constexpr int RollLimitDegrees = 180;  // exclusive
}

void Rope2::Describe(TypeBuilder<Rope2>& type) {
    type.Field("pieces", &Rope2::pieces).Field("container", &Rope2::container);
}

void Rope2::Start() {
    // All are hidden first, so the choice does not depend on what the scene left switched on.
    for (const Ref<SceneObject>& piece : pieces)
        piece->SetActive(false);
    if (!pieces.empty()) {
        const int chosen = Random::Range(0, static_cast<int>(pieces.size()));
        pieces[static_cast<size_t>(chosen)]->SetActive(true);
    }
    // The upper bound is excluded, so the roll is 0 to 179 degrees.
    const int roll = Random::Range(0, RollLimitDegrees);
    container->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, static_cast<float>(roll)});
}

}  // namespace game
