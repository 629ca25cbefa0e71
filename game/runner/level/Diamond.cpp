/*
 * Turns the first touch by an object tagged "Player" into one collected gem. Start looks up the
 * level's manager by object name, and the trigger handler then reports the gem's position to it,
 * hides the mesh and moves the manager's single pickup effect here.
 */
#include "game/runner/level/Diamond.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/runner/level/GameManager.h"

namespace game {

using namespace engine;

namespace {
constexpr float PickupEffectScale = 0.5f;
}  // namespace

void Diamond::Describe(TypeBuilder<Diamond>& type) {
    type.State("manager", &Diamond::manager).State("isCollided", &Diamond::isCollided);
}

void Diamond::Start() {
    manager = Required(SceneObject::Find("GameManager"), "object named \"GameManager\"")
                  .GetComponent<GameManager>();
}

void Diamond::OnTriggerEntry(Collider& other) {
    // The flag is set below before the gem is reported, so a later entry, such as one from a
    // second collider of the character, returns here and the gem counts once.
    if (isCollided || !other.Owner().CompareTag("Player"))
        return;
    Log::WriteParts({"other name = ", other.Owner().Name(), " name = ", Owner().Name()});
    isCollided = true;
    const glm::vec3 position = GetTransform().Position();
    manager->UpdateGem(position);
    Required(Owner().GetComponent<MeshRenderer>(), "mesh renderer on the gem").SetEnabled(false);
    SceneObject& effect = *manager->particleFX;
    // The effect is shared and may still be active from an earlier gem; switching it off first
    // makes this a fresh activation.
    effect.SetActive(false);
    effect.SetActive(true);
    Transform& placement = effect.GetTransform();
    placement.SetPosition(position);
    placement.SetLocalScale(glm::vec3(PickupEffectScale));
    placement.SetParent(&GetTransform(), true);
}

}  // namespace game
