#include "game/runner/input/MovementCtrl.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/physics/LayerMaskFieldTraits.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/runner/level/DataManager.h"
#include "game/runner/level/GameManager.h"

namespace game {

using namespace engine;

void MovementCtrl::Describe(TypeBuilder<MovementCtrl>& type) {
    type.Field("speed", &MovementCtrl::speed)
        .Field("slideSpeed", &MovementCtrl::slideSpeed)
        .Field("layerMask", &MovementCtrl::layerMask)
        .Field("animator", &MovementCtrl::animator)
        .State("manager", &MovementCtrl::manager)
        .State("isMouseDown", &MovementCtrl::isMouseDown)
        .State("mousePos", &MovementCtrl::mousePos);
    // `ray` and `hit` are scratch values of the last cast, remade before every use; they have no field form.
}

void MovementCtrl::Start() {
    SceneObject* object = SceneObject::Find("GameManager");
    manager = object != nullptr ? object->GetComponent<GameManager>() : nullptr;
    // Without a level controller no level ever runs, so the character stays put; say so once here
    // rather than failing in every step.
    if (!manager)
        Log::Write("MovementCtrl on '" + Owner().Path() + "': no GameManager found, steering is off");
}

bool MovementCtrl::LevelRunning() const {
    const GameManager* level = manager.Get();
    return level != nullptr && !level->IsGameOver() && level->isGameStarted;
}

void MovementCtrl::Update() {
    if (!LevelRunning())
        return;
    if (Input::PrimaryDown()) {
        isMouseDown = true;
        DataManager::isMouseDown = true;
        mousePos = GetRayCastPoint();
        animator->SetTrigger("run");
    }
    // Not an else: a press and a release within one frame end released, with "run" then "idle" fired.
    if (Input::PrimaryUp()) {
        isMouseDown = false;
        DataManager::isMouseDown = false;
        animator->SetTrigger("idle");
    }
}

void MovementCtrl::LateUpdate() {
    if (!LevelRunning() || !isMouseDown)
        return;
    const glm::vec3 current = GetRayCastPoint();
    const float deltaTime = Time::DeltaTime();
    Transform& transform = GetTransform();
    transform.SetPosition(transform.Position() + transform.Forward() * (speed * deltaTime));

    const glm::vec3 position = transform.Position();
    // The finger's travel since the last step moves the target, not where the finger is.
    const float targetX = std::clamp(position.x + (current.x - mousePos.x), MinX, MaxX);
    const float k = std::clamp(slideSpeed * deltaTime, 0.0f, 1.0f);
    transform.SetPosition({position.x + (targetX - position.x) * k, position.y, position.z});
    mousePos = current;
}

glm::vec3 MovementCtrl::GetRayCastPoint() {
    const Camera* camera = Camera::Main();
    if (camera == nullptr)
        throw MissingReferenceError("there is no main camera (an active Camera tagged \"MainCamera\")");
    ray = camera->ScreenPointToRay(Input::PointerPosition());
    if (Physics::Raycast(ray, hit, Physics::Infinity, layerMask.bits))
        return hit.point;
    return glm::vec3(0.0f);
}

}  // namespace game
