/*
 * Checks a chain solver that moves a vector of points in place, so that the last one reaches for a
 * target while the first stays put. Each test builds a straight chain of unit segments, sets the
 * public fields of a solver, calls Solve and measures the points it leaves behind. A solver has
 * memory: it keeps the segment lengths of its first solve, so the tests that compare two
 * configurations use a separate solver and chain for each.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "game/arena/IK.h"
#include "tests/support/GlmExpect.h"

namespace {

using namespace game;

using testing_support::ExpectNear;

/// A chain of `count` points along +x at height `height`, one unit apart.
std::vector<glm::vec3> Straight(int count, float height = 1.0f) {
    std::vector<glm::vec3> points;
    for (int i = 0; i < count; ++i)
        points.push_back({static_cast<float>(i), height, 0.0f});
    return points;
}

// Starting at 1 pairs each point with the one before it, so an empty chain or a single point has
// length 0.
float Length(const std::vector<glm::vec3>& points) {
    float total = 0.0f;
    for (size_t i = 1; i < points.size(); ++i)
        total += glm::length(points[i] - points[i - 1]);
    return total;
}

struct Target {
    // Also becomes the suffix of the generated test, so it must be unique among the rows and hold
    // only letters, digits and underscores.
    const char* name;
    glm::vec3 target;
    bool bias;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the bytes of
// the struct.
void PrintTo(const Target& c, std::ostream* out) {
    *out << c.name;
}

class IKTargets : public ::testing::TestWithParam<Target> {};

TEST_P(IKTargets, KeepTheFirstPointAndTheSegmentLengths) {
    std::vector<glm::vec3> chain = Straight(40);
    const glm::vec3 first = chain[0];
    IK solver;
    solver.useDirBias = GetParam().bias;
    solver.w1 = 2.0f;
    solver.w2 = 3.0f;
    solver.startBiasDir = {0.0f, 1.0f, 0.0f};
    solver.endBiasDir = {0.0f, 0.0f, 1.0f};
    // Each solve starts from the result of the one before, so an error in the lengths that grows
    // from frame to frame shows up.
    for (int frame = 0; frame < 3; ++frame) {
        solver.Solve(chain, GetParam().target);
        // Compared exactly: the first point may not drift even by rounding.
        EXPECT_EQ(chain[0], first);
        for (size_t i = 1; i < chain.size(); ++i)
            EXPECT_NEAR(glm::length(chain[i] - chain[i - 1]), 1.0f, 1e-4f) << "segment " << i;
    }
}

// The chain starts at (0, 1, 0) and is 39 long. Near is about 11.2 away and Behind about 8.5, both
// within reach; Unreachable is about 100.1 away.
INSTANTIATE_TEST_SUITE_P(Targets, IKTargets,
                         ::testing::Values(Target{"Near", {10.0f, 2.0f, 5.0f}, false},
                                           Target{"NearBiased", {10.0f, 2.0f, 5.0f}, true},
                                           Target{"Behind", {-8.0f, 1.0f, -3.0f}, true},
                                           Target{"Unreachable", {100.0f, 5.0f, 0.0f}, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(IK, AtAndBeyondFullStretchLaysTheChainStraight) {
    for (float beyond : {0.0f, 10.0f}) {
        std::vector<glm::vec3> chain = Straight(5, 0.0f);
        IK solver;
        solver.useDirBias = true;  // the straight branch uses no bias
        solver.endBiasDir = {0.0f, 1.0f, 0.0f};
        const glm::vec3 direction =
            glm::normalize(glm::vec3(0.0f, -3.0f, 4.0f));  // downwards: no floor either
        // Five points span 4 units, so the target lies at exactly full stretch, then at 14. The
        // direction is (0, -0.6, 0.8); point i belongs at i times that, and in the second round
        // the last point ends 10 short.
        const glm::vec3 target = direction * (4.0f + beyond);
        solver.Solve(chain, target);
        EXPECT_EQ(solver.LastPassCount(), 0);
        for (int i = 0; i < 5; ++i)
            ExpectNear(chain[static_cast<size_t>(i)], direction * static_cast<float>(i), 1e-5f, "point");
        if (beyond == 0.0f)
            ExpectNear(chain[4], target, 1e-5f, "on the target");
        else
            EXPECT_NEAR(glm::length(chain[4] - target), beyond, 1e-4f);
    }
}

TEST(IK, ReachesAReachableTargetWithinOneHundredth) {
    std::vector<glm::vec3> chain = Straight(40);
    IK solver;
    // About 15.3 from the first point, well within the chain's 39, so the solver has to fold the
    // chain by passes.
    const glm::vec3 target{12.0f, 4.0f, 9.0f};
    solver.Solve(chain, target);
    EXPECT_LE(glm::length(chain.back() - target), 0.01f);
    EXPECT_LE(solver.LastPassCount(), 102);
    EXPECT_EQ(solver.LastPassCount() % 2, 0) << "a solve by passes ends after a backward pass";
}

TEST(IK, NoPointButTheFirstGoesBelowTheFloor) {
    std::vector<glm::vec3> chain = Straight(40, -0.5f);  // starts below the floor
    IK solver;
    solver.useDirBias = true;
    solver.w1 = 1.0f;
    solver.w2 = 4.0f;  // a strong sag
    // The chain starts at -0.5 and the target is at -2, so both draw the points below zero.
    // Reaching the target is therefore not expected here.
    solver.Solve(chain, {6.0f, -2.0f, 6.0f});
    EXPECT_FLOAT_EQ(chain[0].y, -0.5f);
    for (size_t i = 1; i < chain.size(); ++i)
        EXPECT_GE(chain[i].y, 0.0f) << "point " << i;
}

TEST(IK, TheBiasBendsTheChainAndFadesOverThePasses) {
    const glm::vec3 target{20.0f, 1.0f, 10.0f};
    std::vector<glm::vec3> plain = Straight(40);
    IK unbiased;
    unbiased.Solve(plain, target);

    std::vector<glm::vec3> biased = Straight(40);
    IK solver;
    solver.useDirBias = true;  // w1 = w2 = 0: every segment pulled equally, less so each pass
    solver.startBiasDir = {0.0f, 1.0f, 0.0f};
    solver.endBiasDir = {0.0f, 1.0f, 0.0f};
    solver.Solve(biased, target);

    float largest = 0.0f;
    // The first points are held in place in both chains, so the difference has to come from
    // further along.
    for (size_t i = 0; i < plain.size(); ++i)
        largest = std::max(largest, glm::length(plain[i] - biased[i]));
    EXPECT_GT(largest, 0.1f) << "the bias changed nothing";
    // Faded by the last passes, the bias no longer keeps the chain from its target.
    EXPECT_LE(glm::length(biased.back() - target), 0.01f);
}

TEST(IK, BiasFieldsDoNothingWithTheBiasOff) {
    const glm::vec3 target{15.0f, 3.0f, -7.0f};
    std::vector<glm::vec3> a = Straight(40);
    std::vector<glm::vec3> b = Straight(40);
    IK first;
    IK second;
    second.w1 = 5.0f;
    second.w2 = 5.0f;
    second.startBiasDir = {0.0f, 1.0f, 0.0f};
    second.endBiasDir = {1.0f, 0.0f, 0.0f};
    first.Solve(a, target);
    second.Solve(b, target);
    // Exact equality: with the flag off, the weights and directions may not enter the arithmetic
    // at all.
    EXPECT_EQ(a, b);
}

TEST(IK, LengthsAreMeasuredOnceOnTheFirstSolve) {
    std::vector<glm::vec3> chain = Straight(10);
    IK solver;
    solver.Solve(chain, {3.0f, 1.0f, 3.0f});
    std::vector<glm::vec3> squeezed = Straight(10);
    for (glm::vec3& p : squeezed)
        p.x *= 0.5f;  // a shorter chain of the same count keeps the first lengths
    // The squeezed gaps are 0.5, 4.5 in all, but the solver still holds 1 for each of the nine
    // segments. The target is out of reach, so the chain is laid out at full stretch and measures
    // 9.
    solver.Solve(squeezed, {100.0f, 1.0f, 0.0f});
    EXPECT_NEAR(Length(squeezed), 9.0f, 1e-4f);
}

}  // namespace
