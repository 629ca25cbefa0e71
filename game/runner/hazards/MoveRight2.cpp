#include "game/runner/hazards/MoveRight2.h"

#include <glm/glm.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/runner/hazards/HazardProximity.h"

using namespace engine;

void MoveRight2::Describe(TypeBuilder<MoveRight2>& type) {
    type.Field("activateDistance", &MoveRight2::activateDistance)
        .Field("moveSpeed", &MoveRight2::moveSpeed)
        .Field("moveDistance", &MoveRight2::moveDistance)
        .State("isMovingStarted", &MoveRight2::isMovingStarted)
        .State("player", &MoveRight2::player)
        .State("targetX", &MoveRight2::targetX)
        .State("targetReached", &MoveRight2::targetReached);
}

void MoveRight2::Start() {
    player = HazardProximity::FindPlayer(Owner());
    targetX = GetTransform().Position().x + moveDistance;
}

void MoveRight2::Update() {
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
    position.x += moveSpeed * Time::DeltaTime();
    if (position.x >= targetX) {
        position.x = targetX;
        targetReached = true;
    }
    self.SetPosition(position);
}
