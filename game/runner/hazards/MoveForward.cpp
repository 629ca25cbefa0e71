#include "game/runner/hazards/MoveForward.h"

#include <glm/glm.hpp>

#include "engine/anim/Tween.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/runner/hazards/HazardProximity.h"

using namespace engine;

void MoveForward::Describe(TypeBuilder<MoveForward>& type) {
    type.Field("activateDistance", &MoveForward::activateDistance)
        .Field("moveSpeed", &MoveForward::moveSpeed)
        .Field("moveDistance", &MoveForward::moveDistance)
        .State("isMovingStarted", &MoveForward::isMovingStarted)
        .State("player", &MoveForward::player);
}

void MoveForward::Start() {
    player = HazardProximity::FindPlayer(Owner());
}

void MoveForward::Update() {
    if (isMovingStarted)
        return;
    if (activateDistance > 0.0f) {
        if (!HazardProximity::IsNear(player, GetTransform(), activateDistance))
            return;
    }
    isMovingStarted = true;
    Transform& self = GetTransform();
    Tween::MoveTo(self, self.Position() + glm::vec3(0.0f, 0.0f, -moveDistance), moveSpeed);
}
