#include "game/runner/hazards/MoveRight.h"

#include <cmath>

#include <glm/glm.hpp>

#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/runner/hazards/HazardProximity.h"

using namespace engine;

void MoveRight::Describe(TypeBuilder<MoveRight>& type) {
    type.Field("activateDistance", &MoveRight::activateDistance)
        .Field("moveSpeed", &MoveRight::moveSpeed)
        .Field("moveDistance", &MoveRight::moveDistance)
        .State("isMovingStarted", &MoveRight::isMovingStarted)
        .State("player", &MoveRight::player);
}

void MoveRight::Start() {
    player = HazardProximity::FindPlayer(Owner());
    line.reserve(80);
}

void MoveRight::Update() {
    if (isMovingStarted)
        return;
    if (activateDistance > 0.0f) {
        const float distance = HazardProximity::Distance(player, GetTransform());
        if (distance >= 0.0f) {
            line.clear();
            line += "MoveRight distance = ";
            line += Log::Number(std::abs(distance));
            line += " activateDistance = ";
            line += Log::Number(activateDistance);
            Log::Write(line);
        }
        if (!HazardProximity::IsNear(player, GetTransform(), activateDistance))
            return;
    }
    isMovingStarted = true;
    Transform& self = GetTransform();
    Tween::MoveTo(self, self.Position() + glm::vec3(moveDistance, 0.0f, 0.0f), moveSpeed);
}
