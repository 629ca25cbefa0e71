/*
 * Turns the object first and moves it second, so the facing is worked out from the position before
 * this step's ease.
 */
#include "game/runner/input/LookAt.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

namespace game {

using namespace engine;

void LookAt::Describe(TypeBuilder<LookAt>& type) {
    type.Field("Target", &LookAt::Target)
        .Field("LookAtObj", &LookAt::LookAtObj)
        .Field("Smooth", &LookAt::Smooth);
}

void LookAt::Update() {
    Transform& self = GetTransform();
    self.LookAt(LookAtObj->GetTransform().Position(), {0.0f, 1.0f, 0.0f});
    // With Smooth 5, a 0.02 s frame closes 0.1 of the gap; a 0.3 s frame would give 1.5 and
    // overshoot without the clamp.
    const float k = std::clamp(Time::DeltaTime() * Smooth, 0.0f, 1.0f);
    const glm::vec3 p = self.LocalPosition();
    self.SetLocalPosition(p + (Target->GetTransform().LocalPosition() - p) * k);
}

}  // namespace game
