/*
 * A single sequence runs leg after leg, with flag choosing the side. The two kinds differ in the
 * sign of firstLeg_ and register the same fields.
 */
#include "game/runner/hazards/SideShuttle.h"

#include <glm/glm.hpp>
#include "engine/core/TypeBuilder.h"
#include "game/runner/hazards/MoveLeftAndBack.h"
#include "game/runner/hazards/MoveRightAndBack.h"

#include "engine/anim/Tween.h"
#include "engine/core/Transform.h"

namespace game {

using namespace engine;

void MoveLeftAndBack::Describe(TypeBuilder<MoveLeftAndBack>& type) {
    DescribeShuttle(type);
}

void MoveRightAndBack::Describe(TypeBuilder<MoveRightAndBack>& type) {
    DescribeShuttle(type);
}

void SideShuttle::Woken(bool /*atStart*/) {
    StartSequence(MoveObject());
}

Sequence SideShuttle::MoveObject() {
    for (;;) {
        Transform& self = GetTransform();
        const glm::vec3 p = self.Position();
        // The first leg goes to its side, the next one back, and so on.
        const float side = flag ? -firstLeg_ : firstLeg_;
        // With firstLeg_ at -1, a distance of 3 and a start at x 5, the targets are 2, then 5
        // again.
        flag = !flag;
        Tween::MoveTo(self, glm::vec3(p.x + side * moveDistance, p.y, p.z), moveSpeed);
        // Waiting out the whole move matters, since the next leg takes the current position as its
        // origin.
        co_await Wait{moveSpeed + waitTime};
    }
}

}  // namespace game
