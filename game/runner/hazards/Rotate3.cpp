#include "game/runner/hazards/Rotate3.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/runner/hazards/HazardProximity.h"

using namespace engine;

void Rotate3::Describe(TypeBuilder<Rotate3>& type) {
    type.Field("activateDistance", &Rotate3::activateDistance)
        .Field("rotateDirection", &Rotate3::rotateDirection)
        .Field("speed", &Rotate3::speed)
        .State("player", &Rotate3::player)
        .State("isRotate", &Rotate3::isRotate);
}

void Rotate3::Start() {
    player = HazardProximity::FindPlayer(Owner());
}

void Rotate3::Update() {
    if (!isRotate) {
        // The turning begins with the next frame step; no distance of 0 or less ever passes this test.
        if (HazardProximity::IsNear(player, GetTransform(), activateDistance))
            isRotate = true;
        return;
    }
    const float sense = rotateDirection == direction::left ? 1.0f : -1.0f;
    GetTransform().Rotate(glm::vec3(sense, 0.0f, 0.0f));
}
