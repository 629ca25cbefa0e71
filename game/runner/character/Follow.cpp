/*
 * Moves a rope segment towards its leader's position plus a fixed offset, at a rate set by the
 * primary button. Start must record the offset before Update uses it.
 */
#include "game/runner/character/Follow.h"

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/Input.h"

namespace game {

using namespace engine;

void Follow::Describe(TypeBuilder<Follow>& type) {
    type.Field("followTo", &Follow::followTo)
        .Field("followSpeed", &Follow::followSpeed)
        .State("offset", &Follow::offset)
        .Field("gap", &Follow::gap)
        .Field("index", &Follow::index)
        .State("isMouseDown", &Follow::isMouseDown)
        .Field("velocity", &Follow::velocity)
        .Field("distanceDamp", &Follow::distanceDamp);
}

void Follow::Start() {
    offset = GetTransform().Position() - followTo->Position();
}

void Follow::Update() {
    if (Input::PrimaryDown())
        isMouseDown = true;
    // After the press, so that a tap within one frame leaves the segment released.
    if (Input::PrimaryUp())
        isMouseDown = false;

    const float rate = isMouseDown ? followSpeed : followSpeed / 3.0f;
    // At most 1, so a long frame lands on the goal without overshooting: speed 4 over 0.5 s gives
    // 2, cut to 1. At 0.03 s it is 0.12 held, 0.04 released.
    const float k = Mathf::Clamp(rate * Time::DeltaTime(), 0.0f, 1.0f);
    Transform& self = GetTransform();
    const glm::vec3 leader = followTo->Position();
    const glm::vec3 position = self.Position();
    self.SetPosition(position + (leader + offset - position) * k);
    // Faces the leader itself, not the offset point it moves towards.
    self.LookAt(leader, glm::vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace game
