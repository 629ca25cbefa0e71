/*
 * Moves an object vertically through a sequence that runs for one leg or without end. Start puts
 * the direction into the sign of moveDistance and, for a distance of 0 or less, starts the endless
 * form. Otherwise Update waits for the runner and starts the single leg.
 */
#include "game/runner/hazards/MoveUpDown.h"

#include <glm/glm.hpp>

#include "engine/anim/Tween.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/runner/hazards/HazardProximity.h"

using namespace engine;

void MoveUpDown::Describe(TypeBuilder<MoveUpDown>& type) {
    type.Field("activateDistance", &MoveUpDown::activateDistance)
        .Field("moveTime", &MoveUpDown::moveTime)
        .Field("moveDistance", &MoveUpDown::moveDistance)
        .Field("moveInterval", &MoveUpDown::moveInterval)
        .Field("moveDirection", &MoveUpDown::moveDirection)
        .State("player", &MoveUpDown::player)
        .State("isRotate", &MoveUpDown::isRotate);
}

void MoveUpDown::Start() {
    player = HazardProximity::FindPlayer(Owner());
    // This has to come before the sequence starts, because RotateObject just adds moveDistance and
    // never looks at the direction: 1 becomes -1 for a drop.
    if (moveDirection == direction::down)
        moveDistance = -moveDistance;
    if (activateDistance <= 0.0f) {
        isRotate = true;
        StartSequence(RotateObject(false));
    }
}

void MoveUpDown::Update() {
    if (activateDistance > 0.0f && !isRotate &&
        HazardProximity::IsNear(player, GetTransform(), activateDistance)) {
        isRotate = true;
        StartSequence(RotateObject(true));
    }
}

Sequence MoveUpDown::RotateObject(bool isOnce) {
    for (;;) {
        Transform& self = GetTransform();
        // The position is read anew for each leg: from y 2 with a distance of 1 the targets run 3,
        // 2, 3.
        const glm::vec3 p = self.Position();
        Tween::MoveTo(self, glm::vec3(p.x, p.y + moveDistance, p.z), moveTime);
        moveDistance = -moveDistance;
        if (isOnce)
            co_return;
        // The wait covers the tween as well as the pause, 0.5 + 0.1 = 0.6 seconds by default, so a
        // leg is over before the next one reads the position.
        co_await Wait{moveTime + moveInterval};
    }
}
