#include "game/runner/level/BonusRun.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "game/runner/input/MovementCtrl.h"
#include "game/runner/level/DataManager.h"
#include "game/runner/level/GameManager.h"

namespace game {

using namespace engine;

void BonusRun::Describe(TypeBuilder<BonusRun>& type) {
    type.Field("manager", &BonusRun::manager)
        .Field("steering", &BonusRun::steering)
        .Field("animator", &BonusRun::animator)
        .Field("stopAt", &BonusRun::stopAt)
        .Field("runSpot", &BonusRun::runSpot)
        .Field("runSpotPosition", &BonusRun::runSpotPosition)
        .Field("lookPoint", &BonusRun::lookPoint)
        .Field("lookPointPosition", &BonusRun::lookPointPosition)
        .Field("cameraGlide", &BonusRun::cameraGlide)
        .State("begun", &BonusRun::begun)
        .State("autoRun", &BonusRun::autoRun)
        .State("stopped", &BonusRun::stopped)
        .State("lastZ", &BonusRun::lastZ)
        .State("lastDeltaTime", &BonusRun::lastDeltaTime);
}

bool BonusRun::Running() const {
    const GameManager& level = *manager;
    return level.isGameStarted && !level.IsGameOver() && level.IsProgressTargetReached();
}

void BonusRun::Begin() {
    begun = true;
    if (SceneObject* spot = runSpot.Get())
        Tween::MoveLocalTo(spot->GetTransform(), runSpotPosition, cameraGlide).LinkTo(*this);
    if (SceneObject* look = lookPoint.Get())
        Tween::MoveLocalTo(look->GetTransform(), lookPointPosition, cameraGlide).LinkTo(*this);
}

void BonusRun::Update() {
    if (!Running())
        return;
    if (!begun)
        Begin();
    // The tail goes on growing behind the running character, lifted finger or not.
    DataManager::isMouseDown = !stopped;
}

void BonusRun::LateUpdate() {
    if (!Running()) {
        lastZ = GetTransform().Position().z;
        return;
    }
    Transform& transform = GetTransform();
    const float stopZ = stopAt->GetTransform().Position().z;
    const float deltaTime = Time::DeltaTime();
    const float speed = steering->speed;
    // A held finger moves the character in the steering's late step, before or after this one: either
    // way the character has come at least a frame's travel at the shorter of the last two frame times
    // since this step last looked. Less, and nothing moved it (a lifted finger, a lost hold).
    const float moved = transform.Position().z - lastZ;
    const bool carried = moved >= 0.5f * speed * std::min(deltaTime, lastDeltaTime);
    if (!carried && !stopped && deltaTime > 0.0f) {
        if (!autoRun && animator)
            animator->SetTrigger("run");
        autoRun = true;
        transform.SetPosition(transform.Position() + transform.Forward() * (speed * deltaTime));
    } else {
        autoRun = false;
    }
    glm::vec3 position = transform.Position();
    if (position.z >= stopZ) {
        // The steering's late step may come after this one: the character overshoots by at most one
        // frame's travel before it is put back.
        position.z = stopZ;
        transform.SetPosition(position);
        if (!stopped && animator)
            animator->SetTrigger("idle");
        stopped = true;
        DataManager::isMouseDown = false;
    }
    lastZ = transform.Position().z;
    lastDeltaTime = deltaTime;
}

}  // namespace game
