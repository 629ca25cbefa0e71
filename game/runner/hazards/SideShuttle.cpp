/*
 * Shuttles an object along x through one endless sequence. Start or Update starts it and sets
 * isRotate so that it is not started twice, and flag remembers between legs which way the next one
 * goes.
 */
#include "game/runner/hazards/SideShuttle.h"

#include <glm/glm.hpp>

#include "engine/anim/Tween.h"
#include "engine/core/Transform.h"
#include "game/runner/hazards/HazardProximity.h"

using namespace engine;

void SideShuttle::Start() {
    player = HazardProximity::FindPlayer(Owner());
    if (activateDistance <= 0.0f) {
        isRotate = true;
        StartSequence(MoveObject());
    }
}

void SideShuttle::Update() {
    if (activateDistance > 0.0f && !isRotate &&
        HazardProximity::IsNear(player, GetTransform(), activateDistance)) {
        isRotate = true;
        StartSequence(MoveObject());
    }
}

Sequence SideShuttle::MoveObject() {
    for (;;) {
        Transform& self = GetTransform();
        const glm::vec3 p = self.Position();
        // The first leg goes to its side, the next one back, and so on.
        const float side = flag ? -firstLeg_ : firstLeg_;
        flag = !flag;
        // With a first leg of -1, a distance of 3 and a start at x 1, the targets run -2, 1, -2.
        Tween::MoveTo(self, glm::vec3(p.x + side * moveDistance, p.y, p.z), moveSpeed);
        // Spans the move and the pause, so the next leg measures from a finished one.
        co_await Wait{moveSpeed + waitTime};
    }
}
