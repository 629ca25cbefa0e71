/*
 * Start folds moveDirection into the sign of moveDistance, and from then on RotateObject reads
 * only that signed value.
 */
#include "game/runner/hazards/MoveUpDown.h"

#include <glm/glm.hpp>

#include "engine/anim/Tween.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

namespace game {

using namespace engine;

void MoveUpDown::Describe(TypeBuilder<MoveUpDown>& type) {
    type.Field("activateDistance", &MoveUpDown::activateDistance)
        .Field("moveTime", &MoveUpDown::moveTime)
        .Field("moveDistance", &MoveUpDown::moveDistance)
        .Field("moveInterval", &MoveUpDown::moveInterval)
        .Field("moveDirection", &MoveUpDown::moveDirection);
    DescribeWaking(type, "isRotate");
}

void MoveUpDown::Start() {
    // This has to come before the base start, which can wake the hazard at once and launch the
    // first leg with the distance as it stands.
    if (moveDirection == direction::down)
        moveDistance = -moveDistance;
    WakingHazard::Start();
}

void MoveUpDown::Woken(bool atStart) {
    // Woken by the runner it makes one leg; started at once it bobs without end.
    StartSequence(RotateObject(!atStart));
}

Sequence MoveUpDown::RotateObject(bool isOnce) {
    for (;;) {
        Transform& self = GetTransform();
        const glm::vec3 p = self.Position();
        Tween::MoveTo(self, glm::vec3(p.x, p.y + moveDistance, p.z), moveTime);
        moveDistance = -moveDistance;
        if (isOnce)
            co_return;
        // The wait spans the leg as well as the pause because the next leg is measured from the
        // current position: from height 2 with distance 1 the targets run 3, 2, 3.
        co_await Wait{moveTime + moveInterval};
    }
}

}  // namespace game
