/*
 * Eases the camera in x and z towards the player's body, while y heads for `height` whatever the
 * body's own height. `smoothV` carries the damping velocity from one frame to the next.
 */
#include "game/arena/CameraFollow.h"

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/arena/PlayerController.h"

using namespace engine;

void CameraFollow::Describe(TypeBuilder<CameraFollow>& type) {
    type.Field("player", &CameraFollow::player)
        .Field("height", &CameraFollow::height)
        .Field("smoothTime", &CameraFollow::smoothTime);
}

void CameraFollow::LateUpdate() {
    // The player looks its body up in Start, which must have run by now.
    const Rigidbody& body = Required(player->Body(), "rigid body of the player");
    const glm::vec3 at = body.Position();
    Transform& self = GetTransform();
    self.SetPosition(
        Mathf::SmoothDamp(self.Position(), {at.x, height, at.z}, smoothV, smoothTime, Time::DeltaTime()));
}
