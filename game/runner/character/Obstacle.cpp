/*
 * Cuts the player's rope at the first object tagged "Points" that enters the trigger, and ignores
 * later contacts. The player reference comes from a tag lookup, repeated on contact if still
 * empty.
 */
#include "game/runner/character/Obstacle.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "game/runner/character/Player.h"
#include "game/runner/level/GameManager.h"

namespace game {

using namespace engine;

namespace {
Player* FindPlayer() {
    SceneObject* object = SceneObject::FindWithTag("Player");
    return object != nullptr ? object->GetComponent<Player>() : nullptr;
}
}  // namespace

void Obstacle::Describe(TypeBuilder<Obstacle>& type) {
    type.Field("strName", &Obstacle::strName)
        .State("player", &Obstacle::player)
        .State("isCollided", &Obstacle::isCollided);
}

void Obstacle::Start() {
    player = FindPlayer();
}

void Obstacle::OnTriggerEntry(Collider& other) {
    if (isCollided)
        return;
    if (!player)
        player = FindPlayer();
    if (player->manager->IsGameOver() || !other.Owner().CompareTag("Points"))
        return;
    // Set only once a contact counts, so touches by other objects or after game over do not use up
    // the obstacle.
    isCollided = true;
    player->RemoveRope(other.Owner());
}

}  // namespace game
