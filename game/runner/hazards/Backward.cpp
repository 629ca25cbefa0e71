#include "game/runner/hazards/Backward.h"

#include <glm/glm.hpp>

#include "engine/anim/Tween.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/runner/hazards/HazardProximity.h"

using namespace engine;

void Backward::Describe(TypeBuilder<Backward>& type) {
    type.Field("activateDistance", &Backward::activateDistance)
        .Field("moveSpeed", &Backward::moveSpeed)
        .Field("moveDistance", &Backward::moveDistance)
        .State("isMovingStarted", &Backward::isMovingStarted)
        .State("player", &Backward::player);
}

void Backward::Start() {
    player = HazardProximity::FindPlayer(Owner());
}

void Backward::Update() {
    if (isMovingStarted)
        return;
    if (activateDistance > 0.0f) {
        if (!HazardProximity::IsNear(player, GetTransform(), activateDistance))
            return;
    }
    isMovingStarted = true;
    Transform& self = GetTransform();
    Tween::MoveTo(self, self.Position() + glm::vec3(0.0f, 0.0f, moveDistance), moveSpeed);
}
