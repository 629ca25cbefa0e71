/*
 * Looks up the runner and measures its separation from a hazard, in a straight line or along z.
 * The caller keeps the reference from FindPlayer and passes it to each test; with an empty one
 * both tests answer false.
 */
#include "game/runner/hazards/HazardProximity.h"

#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace game {

using namespace engine;

Ref<SceneObject> HazardProximity::FindPlayer(const SceneObject& hazard) {
    SceneObject* player = SceneObject::Find("Player");
    if (player == nullptr)
        Log::Write("Hazard '" + hazard.Path() + "': no object named Player, it waits for nobody");
    return player;
}

float HazardProximity::Distance(const Ref<SceneObject>& player, const Transform& hazard) {
    const SceneObject* runner = player.Get();
    if (runner == nullptr)
        return -1.0f;
    return glm::length(runner->GetTransform().Position() - hazard.Position());
}

bool HazardProximity::IsNear(const Ref<SceneObject>& player, const Transform& hazard,
                             float activateDistance) {
    const float distance = Distance(player, hazard);
    // The lower bound rejects the -1 that Distance gives without a runner, which would otherwise
    // pass as near.
    return distance >= 0.0f && distance < activateDistance;
}

bool HazardProximity::IsNearAlongTrack(const Ref<SceneObject>& player, const Transform& hazard,
                                       float activateDistance) {
    const SceneObject* runner = player.Get();
    if (runner == nullptr)
        return false;
    // The sign is dropped, so for a hazard at z 10 and a distance of 8, runners at z 3 and z 17
    // are both near.
    return std::abs(runner->GetTransform().Position().z - hazard.Position().z) < activateDistance;
}

}  // namespace game
