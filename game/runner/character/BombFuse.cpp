/*
 * Turns a trigger contact by the player into points, a visual effect and a sound, then destroys
 * the pickup's parent. The player reference is looked up by tag.
 */
#include "game/runner/character/BombFuse.h"

#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "game/runner/character/Player.h"
#include "game/runner/level/GameManager.h"
#include "game/sound/GameSound.h"

namespace game {

using namespace engine;

namespace {
Player* FindPlayer() {
    SceneObject* object = SceneObject::FindWithTag("Player");
    return object != nullptr ? object->GetComponent<Player>() : nullptr;
}
}  // namespace

void BombFuse::Describe(TypeBuilder<BombFuse>& type) {
    type.State("player", &BombFuse::player);
}

void BombFuse::Start() {
    player = FindPlayer();
}

void BombFuse::OnTriggerEntry(Collider& other) {
    // Tries again when Start found no player, for instance because none was in the scene yet.
    if (!player)
        player = FindPlayer();
    if (player->manager->IsGameOver() || !other.Owner().CompareTag("Player"))
        return;
    player->AddPointCount();
    player->ShowRopeCollectVFX();
    GameSound::Play(GameSound::Effect::Pickup);
    // Destroying the parent takes this object, its child, along with it.
    Destroy(Required(GetTransform().Parent(), "parent of the rope pickup").Owner());
}

}  // namespace game
