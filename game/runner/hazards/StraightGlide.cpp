/*
 * Moves the object along one axis by setting its position in each frame step, without a tween.
 * Start fixes the end coordinate, and Update goes from waiting to moving to resting through
 * isMovingStarted and targetReached, neither of which is cleared here.
 */
#include "game/runner/hazards/StraightGlide.h"

#include <glm/glm.hpp>
#include "engine/core/TypeBuilder.h"
#include "game/runner/hazards/MoveForward2.h"
#include "game/runner/hazards/MoveLeft2.h"
#include "game/runner/hazards/MoveRight2.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/runner/hazards/HazardProximity.h"

namespace game {

using namespace engine;

void MoveForward2::Describe(TypeBuilder<MoveForward2>& type) {
    DescribeGlide(type, "targetZ");
}

void MoveLeft2::Describe(TypeBuilder<MoveLeft2>& type) {
    DescribeGlide(type, "targetX");
}

void MoveRight2::Describe(TypeBuilder<MoveRight2>& type) {
    DescribeGlide(type, "targetX");
}

void StraightGlide::Start() {
    player = HazardProximity::FindPlayer(Owner());
    // Only the coordinate on the moving axis is kept: from z 20 with sense_ -1 and moveDistance 3
    // it is 17.
    target = GetTransform().Position()[axis_] + sense_ * moveDistance;
}

void StraightGlide::Update() {
    if (!isMovingStarted) {
        // A distance of 0 or less skips the runner test, so the glide wakes in its first Update.
        if (activateDistance > 0.0f && !HazardProximity::IsNear(player, GetTransform(), activateDistance))
            return;
        isMovingStarted = true;
        return;
    }
    if (targetReached)
        return;
    if (movingLine_ != nullptr)
        Log::Write(movingLine_);
    Transform& self = GetTransform();
    glm::vec3 position = self.Position();
    position[axis_] += sense_ * (moveSpeed * Time::DeltaTime());
    // At or beyond the target: c <= target going down the axis, c >= target going up.
    if (sense_ < 0.0f ? position[axis_] <= target : position[axis_] >= target) {
        // A step can overshoot, so the coordinate is set back to the target: 16.9 becomes 17.
        position[axis_] = target;
        targetReached = true;
    }
    self.SetPosition(position);
}

}  // namespace game
