#include "game/runner/hazards/MoveLeft.h"

#include <glm/glm.hpp>

#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/runner/hazards/HazardProximity.h"

using namespace engine;

void MoveLeft::Describe(TypeBuilder<MoveLeft>& type) {
    type.Field("activateDistance", &MoveLeft::activateDistance)
        .Field("moveSpeed", &MoveLeft::moveSpeed)
        .Field("moveDistance", &MoveLeft::moveDistance)
        .State("isMovingStarted", &MoveLeft::isMovingStarted)
        .State("player", &MoveLeft::player);
}

void MoveLeft::Start() {
    player = HazardProximity::FindPlayer(Owner());
}

void MoveLeft::Update() {
    if (isMovingStarted)
        return;
    if (activateDistance > 0.0f) {
        if (!HazardProximity::IsNearAlongTrack(player, GetTransform(), activateDistance))
            return;
        Log::Write("Moving..");
    }
    isMovingStarted = true;
    Transform& self = GetTransform();
    Tween::MoveTo(self, self.Position() + glm::vec3(-moveDistance, 0.0f, 0.0f), moveSpeed);
}
