/*
 * Waking launches the endless sequence that the derived kind supplies through Turns.
 */
#include "game/runner/hazards/IntervalTurner.h"

#include "engine/core/Log.h"

namespace game {

using namespace engine;

void IntervalTurner::Woken(bool atStart) {
    StartSequence(Turns());
    if (!atStart)
        Log::Write("Rotation started...");
}

}  // namespace game
