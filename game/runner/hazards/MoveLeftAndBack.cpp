#include "game/runner/hazards/MoveLeftAndBack.h"

#include <glm/glm.hpp>

#include "engine/anim/Tween.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/runner/hazards/HazardProximity.h"

using namespace engine;

void MoveLeftAndBack::Describe(TypeBuilder<MoveLeftAndBack>& type) {
    type.Field("activateDistance", &MoveLeftAndBack::activateDistance)
        .Field("moveSpeed", &MoveLeftAndBack::moveSpeed)
        .Field("moveDistance", &MoveLeftAndBack::moveDistance)
        .Field("waitTime", &MoveLeftAndBack::waitTime)
        .State("player", &MoveLeftAndBack::player)
        .State("isRotate", &MoveLeftAndBack::isRotate)
        .State("flag", &MoveLeftAndBack::flag);
}

void MoveLeftAndBack::Start() {
    player = HazardProximity::FindPlayer(Owner());
    if (activateDistance <= 0.0f) {
        isRotate = true;
        StartSequence(MoveObject());
    }
}

void MoveLeftAndBack::Update() {
    if (activateDistance > 0.0f && !isRotate &&
        HazardProximity::IsNear(player, GetTransform(), activateDistance)) {
        isRotate = true;
        StartSequence(MoveObject());
    }
}

Sequence MoveLeftAndBack::MoveObject() {
    for (;;) {
        Transform& self = GetTransform();
        const glm::vec3 p = self.Position();
        float endX = 0.0f;
        if (flag) {
            flag = false;
            endX = p.x + moveDistance;
        } else {
            flag = true;
            endX = p.x - moveDistance;
        }
        Tween::MoveTo(self, glm::vec3(endX, p.y, p.z), moveSpeed);
        co_await Wait{moveSpeed + waitTime};
    }
}
