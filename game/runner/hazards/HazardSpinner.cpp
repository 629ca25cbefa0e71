/*
 * Waits for the runner, then turns the object a little in every Update, in the one of three ways
 * given at construction. Start fetches the reference that Update tests until isRotate is set;
 * after that the distance is not looked at again. The concrete kinds only register the shared
 * fields here.
 */
#include "game/runner/hazards/HazardSpinner.h"

#include <glm/glm.hpp>
#include "engine/core/TypeBuilder.h"
#include "game/runner/hazards/Rotate.h"
#include "game/runner/hazards/Rotate2.h"
#include "game/runner/hazards/Rotate3.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/runner/hazards/HazardProximity.h"

namespace game {

using namespace engine;

void Rotate::Describe(TypeBuilder<Rotate>& type) {
    DescribeSpinner(type);
}

void Rotate2::Describe(TypeBuilder<Rotate2>& type) {
    DescribeSpinner(type);
}

void Rotate3::Describe(TypeBuilder<Rotate3>& type) {
    DescribeSpinner(type);
}

void HazardSpinner::Start() {
    player = HazardProximity::FindPlayer(Owner());
}

void HazardSpinner::Update() {
    if (!isRotate) {
        // The turning begins with the next frame step; no distance of 0 or less ever passes this test.
        if (HazardProximity::IsNear(player, GetTransform(), activateDistance))
            isRotate = true;
        return;
    }
    // In the two timed cases a speed of 140 and a frame of 0.02 s give +2.8 degrees for left and
    // -2.8 for right.
    const float sense = rotateDirection == direction::left ? 1.0f : -1.0f;
    Transform& self = GetTransform();
    switch (turn_) {
        case Turn::OwnY:
            self.Rotate(glm::vec3(0.0f, sense * speed * Time::DeltaTime(), 0.0f));
            break;
        case Turn::WorldY:
            // The extra argument selects the world's axes; without it this case would turn like
            // OwnY.
            self.Rotate(glm::vec3(0.0f, sense * speed * Time::DeltaTime(), 0.0f), true);
            break;
        case Turn::OwnXPerStep:
            self.Rotate(glm::vec3(sense, 0.0f, 0.0f));
            break;
    }
}

}  // namespace game
