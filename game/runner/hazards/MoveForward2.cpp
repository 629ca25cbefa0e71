#include "game/runner/hazards/MoveForward2.h"

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/runner/hazards/HazardProximity.h"

using namespace engine;

void MoveForward2::Describe(TypeBuilder<MoveForward2>& type) {
    type.Field("activateDistance", &MoveForward2::activateDistance)
        .Field("moveSpeed", &MoveForward2::moveSpeed)
        .Field("moveDistance", &MoveForward2::moveDistance)
        .State("isMovingStarted", &MoveForward2::isMovingStarted)
        .State("player", &MoveForward2::player)
        .State("targetZ", &MoveForward2::targetZ)
        .State("targetReached", &MoveForward2::targetReached);
}

void MoveForward2::Start() {
    player = HazardProximity::FindPlayer(Owner());
    targetZ = GetTransform().Position().z - moveDistance;
}

void MoveForward2::Update() {
    if (!isMovingStarted) {
        if (activateDistance > 0.0f && !HazardProximity::IsNear(player, GetTransform(), activateDistance))
            return;
        isMovingStarted = true;
        return;
    }
    if (targetReached)
        return;
    Log::Write("Move forward...");
    Transform& self = GetTransform();
    glm::vec3 position = self.Position();
    position.z -= moveSpeed * Time::DeltaTime();
    if (position.z <= targetZ) {
        position.z = targetZ;
        targetReached = true;
    }
    self.SetPosition(position);
}
