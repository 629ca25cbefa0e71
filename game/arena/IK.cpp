/*
 * Solves the chain by laying it out repeatedly from alternating ends. Solve makes sure the segment
 * lengths fit the chain, handles an out-of-reach target in one straight layout, and otherwise runs
 * SolvePass until a backward pass ends close enough or the passes run out. The lengths persist
 * between calls, so stretching the points from outside does not change them.
 */
#include "game/arena/IK.h"

#include <cmath>

namespace game {

namespace {

constexpr int LastDecidingIteration = 99;
constexpr float StopDistanceSquared = 0.0001f;  // 0.01 units

// Vectors of nearly zero length give zero rather than a division by almost nothing; two coincident
// points then add no direction of their own.
glm::vec3 Normalise(glm::vec3 v) {
    const float length = glm::length(v);
    return length > 0.00001f ? v / length : glm::vec3(0.0f);
}

}  // namespace

void IK::MeasureLengths(const std::vector<glm::vec3>& positions) {
    hasCalculatedLengths = true;
    const size_t n = positions.size();
    lengths.assign(n > 0 ? n - 1 : 0, 0.0f);
    totalLength = 0.0f;
    for (size_t i = 0; i + 1 < n; ++i) {
        lengths[i] = glm::length(positions[i + 1] - positions[i]);
        totalLength += lengths[i];
    }
}

void IK::Solve(std::vector<glm::vec3>& positions, glm::vec3 target) {
    lastPassCount_ = 0;
    if (!hasCalculatedLengths || lengths.size() + 1 != positions.size())
        MeasureLengths(positions);
    if (positions.size() < 2)
        return;

    // Copied before any pass, because forward passes move positions[0] and backward ones must put
    // it back.
    const glm::vec3 p0 = positions[0];
    if (glm::length(target - p0) >= totalLength) {
        const glm::vec3 u = Normalise(target - p0);
        for (size_t i = 0; i + 1 < positions.size(); ++i)
            positions[i + 1] = positions[i] + u * lengths[i];
        return;
    }

    // Forward passes hold the target end at the target, backward ones the first point at p0.
    for (int k = 0;; ++k) {
        const bool forward = (k % 2) == 0;
        const glm::vec3 anchor = forward ? target : p0;
        const glm::vec3 reach = forward ? p0 : target;
        if (SolvePass(positions, anchor, reach, forward, k))
            break;
    }
}

bool IK::SolvePass(std::vector<glm::vec3>& positions, glm::vec3 anchor, glm::vec3 reachTarget,
                   bool forwardPass, int iteration) {
    ++lastPassCount_;
    const size_t n = positions.size();
    const size_t last = n - 1;
    // q(j) is the point j steps from the pinned end; segment j joins q(j) and q(j + 1).
    auto q = [&](size_t j) -> glm::vec3& { return forwardPass ? positions[last - j] : positions[j]; };
    auto segment = [&](size_t j) { return forwardPass ? lengths[last - 1 - j] : lengths[j]; };

    // Falls from 1 at iteration 0 to exp(-10), about 0.00005, at iteration 99, so late passes are
    // almost free of bias and can settle on the target.
    const float decay = std::exp((static_cast<float>(iteration) / -99.0f) * 10.0f);
    const glm::vec3 bias = forwardPass ? startBiasDir : endBiasDir;
    const float span = n > 2 ? static_cast<float>(n - 2) : 1.0f;

    q(0) = anchor;
    for (size_t j = 0; j + 1 < n; ++j) {
        glm::vec3 u = Normalise(q(j + 1) - q(j));
        if (useDirBias) {
            // Runs from 0 at the pinned end's segment to 1 at the farthest: with 5 points, span is
            // 3 and f takes 0, 1/3, 2/3 and 1.
            const float f = n > 2 ? static_cast<float>(j) / span : 0.0f;
            const float a = std::exp(-w1 * f) * decay;
            const float b = (1.0f - std::exp(-w2 * f)) * decay;
            u = Normalise(u + a * bias + b * glm::vec3(0.0f, -1.0f, 0.0f));
        }
        glm::vec3& next = q(j + 1);
        next = q(j) + u * segment(j);
        // Lifting the point after it is placed can leave this segment shorter than its stored
        // length; the next one starts from the lifted point.
        if (next.y < 0.0f)
            next.y = 0.0f;
    }

    // Only a backward pass may end the solve, since it leaves the first point at p0. Iteration 100
    // is a forward pass, so the limit takes effect at 101.
    if (forwardPass)
        return false;
    const glm::vec3 gap = positions[last] - reachTarget;
    return iteration > LastDecidingIteration || glm::dot(gap, gap) <= StopDistanceSquared;
}

}  // namespace game
