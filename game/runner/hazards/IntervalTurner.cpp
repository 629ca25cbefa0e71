/*
 * Decides when a turner wakes, in Start or later in Update, and leaves the motion to the sequence
 * that the derived kind returns from Turns.
 */
#include "game/runner/hazards/IntervalTurner.h"

#include "engine/core/Log.h"
#include "game/runner/hazards/HazardProximity.h"

using namespace engine;

void IntervalTurner::Start() {
    player = HazardProximity::FindPlayer(Owner());
    if (activateDistance <= 0.0f) {
        isRotate = true;
        StartSequence(Turns());
    }
}

void IntervalTurner::Update() {
    if (activateDistance > 0.0f && !isRotate &&
        HazardProximity::IsNear(player, GetTransform(), activateDistance)) {
        // Once set, this keeps later frame steps from starting a second sequence over the first.
        isRotate = true;
        StartSequence(Turns());
        Log::Write("Rotation started...");
    }
}
