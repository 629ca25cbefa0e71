#pragma once

#include <glm/glm.hpp>

#include "engine/core/Sequence.h"

namespace game {

class GameManager;

/// How a run ends, and the one place that decides that it has: the fuse burning through (the ragdoll
/// flies along the bonus bars and the verdict comes 3 s later, won if the progress bar is full) or a
/// deadly touch (the ragdoll drops with blood, the failure panel after 1 s).
class RunOutcome {
public:
    bool Over() const { return isGameOver; }
    /// The run is over: from now on nothing of the character's moves. Said once; later calls change
    /// nothing.
    void End() { isGameOver = true; }
    /// The fuse burnt through: show the bonus runway, switch to the bonus camera, shoot the ragdoll.
    void ShootRagdoll(GameManager& level);
    /// A deadly touch at `contact`.
    void KillPlayer(GameManager& level, glm::vec3 contact);

private:
    friend class GameManager;  // which dumps the flag under its own key

    engine::Sequence Verdict(GameManager& level);
    engine::Sequence ShowFailure(GameManager& level);

    bool isGameOver = false;
};

}  // namespace game
