#include "game/runner/hazards/MoveTo.h"

#include "engine/anim/Tween.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/runner/hazards/HazardProximity.h"

using namespace engine;

void MoveTo::Describe(TypeBuilder<MoveTo>& type) {
    type.Field("activateDistance", &MoveTo::activateDistance)
        .Field("moveTime", &MoveTo::moveTime)
        .Field("moveObjects", &MoveTo::moveObjects)
        .Field("targets", &MoveTo::targets)
        .State("player", &MoveTo::player)
        .State("isMovingStarted", &MoveTo::isMovingStarted)
        .SameLength("moveObjects", &MoveTo::moveObjects, "targets", &MoveTo::targets);
}

void MoveTo::Start() {
    player = HazardProximity::FindPlayer(Owner());
    if (activateDistance <= 0.0f)
        Move();
}

void MoveTo::Update() {
    if (!isMovingStarted && activateDistance > 0.0f &&
        HazardProximity::IsNear(player, GetTransform(), activateDistance)) {
        Move();
        isMovingStarted = true;
    }
}

void MoveTo::Move() {
    for (size_t i = 0; i < moveObjects.size(); ++i)
        Tween::MoveTo(moveObjects[i]->GetTransform(), targets[i]->GetTransform().Position(), moveTime);
}
