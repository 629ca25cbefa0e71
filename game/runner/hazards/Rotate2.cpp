#include "game/runner/hazards/Rotate2.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/runner/hazards/HazardProximity.h"

using namespace engine;

void Rotate2::Describe(TypeBuilder<Rotate2>& type) {
    type.Field("activateDistance", &Rotate2::activateDistance)
        .Field("rotateDirection", &Rotate2::rotateDirection)
        .Field("speed", &Rotate2::speed)
        .State("player", &Rotate2::player)
        .State("isRotate", &Rotate2::isRotate);
}

void Rotate2::Start() {
    player = HazardProximity::FindPlayer(Owner());
}

void Rotate2::Update() {
    if (!isRotate) {
        // The turning begins with the next frame step; no distance of 0 or less ever passes this test.
        if (HazardProximity::IsNear(player, GetTransform(), activateDistance))
            isRotate = true;
        return;
    }
    const float sense = rotateDirection == direction::left ? 1.0f : -1.0f;
    GetTransform().Rotate(glm::vec3(0.0f, sense * speed * Time::DeltaTime(), 0.0f), true);
}
