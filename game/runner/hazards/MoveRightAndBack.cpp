#include "game/runner/hazards/MoveRightAndBack.h"

#include <glm/glm.hpp>

#include "engine/anim/Tween.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/runner/hazards/HazardProximity.h"

using namespace engine;

void MoveRightAndBack::Describe(TypeBuilder<MoveRightAndBack>& type) {
    type.Field("activateDistance", &MoveRightAndBack::activateDistance)
        .Field("moveSpeed", &MoveRightAndBack::moveSpeed)
        .Field("moveDistance", &MoveRightAndBack::moveDistance)
        .Field("waitTime", &MoveRightAndBack::waitTime)
        .State("player", &MoveRightAndBack::player)
        .State("isRotate", &MoveRightAndBack::isRotate)
        .State("flag", &MoveRightAndBack::flag);
}

void MoveRightAndBack::Start() {
    player = HazardProximity::FindPlayer(Owner());
    if (activateDistance <= 0.0f) {
        isRotate = true;
        StartSequence(MoveObject());
    }
}

void MoveRightAndBack::Update() {
    if (activateDistance > 0.0f && !isRotate &&
        HazardProximity::IsNear(player, GetTransform(), activateDistance)) {
        isRotate = true;
        StartSequence(MoveObject());
    }
}

Sequence MoveRightAndBack::MoveObject() {
    for (;;) {
        Transform& self = GetTransform();
        const glm::vec3 p = self.Position();
        float endX = 0.0f;
        if (flag) {
            flag = false;
            endX = p.x - moveDistance;
        } else {
            flag = true;
            endX = p.x + moveDistance;
        }
        Tween::MoveTo(self, glm::vec3(endX, p.y, p.z), moveSpeed);
        co_await Wait{moveSpeed + waitTime};
    }
}
