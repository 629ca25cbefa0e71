/*
 * The start step and the frame step both lead to Wake, which runs the kind's hook.
 */
#include "game/runner/hazards/WakingHazard.h"

#include "game/runner/hazards/HazardProximity.h"

namespace game {

using namespace engine;

void WakingHazard::Start() {
    player_ = HazardProximity::FindPlayer(Owner());
    if (activateDistance <= 0.0f)
        Wake(true);
}

void WakingHazard::Update() {
    if (!woken_ && activateDistance > 0.0f &&
        HazardProximity::IsNear(player_, GetTransform(), activateDistance))
        Wake(false);
}

void WakingHazard::Wake(bool atStart) {
    // The flag goes up first, so IsActive already holds true inside Woken.
    woken_ = true;
    Woken(atStart);
}

}  // namespace game
