/*
 * Copies a marker's world height and depth onto the object and lines the border up with it,
 * choosing the marker afresh in each frame step.
 */
#include "game/runner/input/MoveWith.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

namespace game {

using namespace engine;

void MoveWith::Describe(TypeBuilder<MoveWith>& type) {
    type.Field("ragdoll", &MoveWith::ragdoll)
        .Field("border", &MoveWith::border)
        .Field("moveTo", &MoveWith::moveTo)
        .Field("moveTo2", &MoveWith::moveTo2);
}

void MoveWith::Update() {
    Transform& self = GetTransform();
    const float x = self.Position().x;
    // Taken as a value before the object moves, so the border gets this same depth even if the
    // marker hangs under the object.
    const glm::vec3 source = (ragdoll->ActiveSelf() ? moveTo : moveTo2)->GetTransform().Position();
    self.SetPosition({x, source.y, source.z});
    Transform& borderTransform = border->GetTransform();
    borderTransform.SetPosition({x, borderTransform.Position().y, source.z});
}

}  // namespace game
