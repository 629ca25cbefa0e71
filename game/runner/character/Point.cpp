/*
 * Moves a released tail point sideways towards the character, a fraction of the gap per frame, and
 * keeps its starting speed so that a temporary change can be undone.
 */
#include "game/runner/character/Point.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "game/runner/character/Player.h"
#include "game/runner/level/DataManager.h"
#include "game/runner/level/GameManager.h"

namespace game {

using namespace engine;

void Point::Describe(TypeBuilder<Point>& type) {
    type.State("index", &Point::index)
        .State("player", &Point::player)
        .Field("followSpeed", &Point::followSpeed)
        .State("followTo", &Point::followTo)
        .State("playerScript", &Point::playerScript)
        .State("originalSpeed", &Point::originalSpeed)
        .State("isHittingFloor", &Point::isHittingFloor);
}

void Point::Start() {
    originalSpeed = followSpeed;
}

void Point::ChangeToNormalSpeed() {
    followSpeed = originalSpeed;
}

void Point::Update() {
    // Looked up on the first update rather than in the start step, then kept for later frames.
    if (!playerScript)
        playerScript = Required(player->GetComponent<Player>(), "Player component on the tail's character");
    if (playerScript->manager->IsGameOver() || DataManager::isMouseDown)
        return;
    Transform& self = GetTransform();
    const glm::vec3 position = self.Position();
    followTo = {player->GetTransform().Position().x, position.y, position.z};
    // At speed 4 a 0.02 s frame gives 0.08, so a gap of 1 shrinks to 0.92. The upper limit stops a
    // long frame from overshooting the character's x.
    const float k = std::clamp(followSpeed * Time::DeltaTime(), 0.0f, 1.0f);
    self.SetPosition(position + (followTo - position) * k);
}

}  // namespace game
