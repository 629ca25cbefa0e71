#include "game/runner/hazards/Rotate.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/runner/hazards/HazardProximity.h"

using namespace engine;

void Rotate::Describe(TypeBuilder<Rotate>& type) {
    type.Field("activateDistance", &Rotate::activateDistance)
        .Field("rotateDirection", &Rotate::rotateDirection)
        .Field("speed", &Rotate::speed)
        .State("player", &Rotate::player)
        .State("isRotate", &Rotate::isRotate);
}

void Rotate::Start() {
    player = HazardProximity::FindPlayer(Owner());
}

void Rotate::Update() {
    if (!isRotate) {
        // The turning begins with the next frame step; no distance of 0 or less ever passes this test.
        if (HazardProximity::IsNear(player, GetTransform(), activateDistance))
            isRotate = true;
        return;
    }
    const float sense = rotateDirection == direction::left ? 1.0f : -1.0f;
    GetTransform().Rotate(glm::vec3(0.0f, sense * speed * Time::DeltaTime(), 0.0f));
}
