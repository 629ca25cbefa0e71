#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace game {

/// Bends a chain of points so that its first point stays put and its last point reaches a target, every
/// segment keeping the length it had on the first Solve. Passes alternate between pinning the target end
/// (forward) and the first point (backward), each laying the chain out again from its pinned end; the
/// optional bias turns the segments near the pinned end towards a direction and lets the far part sag,
/// fading out over the passes. No point that a pass lays goes below the floor plane y = 0.
///
/// One solver serves one chain (the hose keeps one for its 40 points). Not thread-safe; main thread only.
class IK {
public:
    /// Bias direction of the passes pinned at the target end.
    glm::vec3 startBiasDir{0.0f};
    /// Bias direction of the passes pinned at the first point.
    glm::vec3 endBiasDir{0.0f};
    bool useDirBias = false;
    /// How fast the bias direction's weight falls off away from the pinned end.
    float w1 = 0.0f;
    /// How fast the downward sag's weight grows away from the pinned end.
    float w2 = 0.0f;

    /// Changes `positions` in place; positions[0] is exactly as it was on entry. A target at or beyond
    /// full stretch lays the chain straight towards it (no bias, no floor). At most 102 passes run.
    ///
    /// The segment lengths are measured on the first call. A chain of another size than the one measured
    /// is measured anew rather than read past the stored lengths. With the bias on, a chain of fewer than
    /// three points has no segment between its ends to fade the bias along, so its one segment takes the
    /// weights of the pinned end (f = 0).
    void Solve(std::vector<glm::vec3>& positions, glm::vec3 target);

    /// Number of passes the last Solve ran (0 for the straight branch).
    int LastPassCount() const { return lastPassCount_; }

private:
    /// One pass laid from its pinned end; returns whether the solve has ended after it.
    bool SolvePass(std::vector<glm::vec3>& positions, glm::vec3 anchor, glm::vec3 reachTarget,
                   bool forwardPass, int iteration);
    void MeasureLengths(const std::vector<glm::vec3>& positions);

    bool hasCalculatedLengths = false;
    std::vector<float> lengths;
    float totalLength = 0.0f;
    int lastPassCount_ = 0;
};

}  // namespace game
