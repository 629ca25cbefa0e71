#include "game/runner/hazards/MoveLeft2.h"

#include <glm/glm.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/runner/hazards/HazardProximity.h"

using namespace engine;

void MoveLeft2::Describe(TypeBuilder<MoveLeft2>& type) {
    type.Field("activateDistance", &MoveLeft2::activateDistance)
        .Field("moveSpeed", &MoveLeft2::moveSpeed)
        .Field("moveDistance", &MoveLeft2::moveDistance)
        .State("isMovingStarted", &MoveLeft2::isMovingStarted)
        .State("player", &MoveLeft2::player)
        .State("targetX", &MoveLeft2::targetX)
        .State("targetReached", &MoveLeft2::targetReached);
}

void MoveLeft2::Start() {
    player = HazardProximity::FindPlayer(Owner());
    targetX = GetTransform().Position().x - moveDistance;
}

void MoveLeft2::Update() {
    if (!isMovingStarted) {
        if (activateDistance > 0.0f && !HazardProximity::IsNear(player, GetTransform(), activateDistance))
            return;
        isMovingStarted = true;
        return;
    }
    if (targetReached)
        return;
    Transform& self = GetTransform();
    glm::vec3 position = self.Position();
    position.x -= moveSpeed * Time::DeltaTime();
    if (position.x <= targetX) {
        position.x = targetX;
        targetReached = true;
    }
    self.SetPosition(position);
}
