// The dust and swarm kernels against C++ copies of their laws, on small fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include <nlohmann/json.hpp>
#include "engine/compute/ComputeShader.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/GpuBuffer.h"
#include "engine/render/Texture2D.h"
#include "engine/services/ResourceStore.h"
#include "game/GameRegistry.h"
#include "game/arena/DustManager.h"
#include "game/arena/Ghost.h"
#include "game/gpu/ComputeShaderUtility/ComputeHelper.h"
#include "game/gpu/ParticleCount.h"
#include "tests/compute/GpuTest.h"

namespace {

using namespace game;

using game::ComputeShaderUtility::ComputeHelper;
using DustParticle = DustManager::Particle;
using SwarmParticle = Ghost::Particle;

// Reading a field needs a reader, but a particle count is a plain number that names no object or
// template, so either lookup is treated as an error.
class NoReferences : public engine::FieldReader {
public:
    engine::SceneObject& FindObject(std::string_view) override { throw engine::FieldError("no objects"); }
    engine::SceneObject& FindTemplate(std::string_view) override { throw engine::FieldError("no templates"); }
};

class ParticleLawTest : public testing_support::GpuTest {
protected:
    static void SetUpTestSuite() {
        GpuTest::SetUpTestSuite();
        engine::ResourceStore::SetRoot(std::filesystem::path(FUSE_SOURCE_DIR) / "assets");
    }
};

/// The dots and lengths of the dust kernel, summed in its order. This file is built without
/// contraction of products into sums (-ffp-contract=off), as the kernel is (`precise`).
float Dot(glm::vec3 a, glm::vec3 b) {
    // Float addition depends on its order, so x and y are added first and z last. Another grouping
    // could change the last bit and fail the exact comparisons.
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
float Length(glm::vec3 v) {
    return std::sqrt(Dot(v, v));
}

/// The dust's update law, operation for operation as the kernel does it.
struct DustLaw {
    // Step and Apply both read these members, so the CPU law and the kernel work with the same
    // numbers as long as Apply is called after each change.
    float deltaTime = 1.0f / 60.0f;
    float size = 0.04f;
    glm::vec3 mouth{0.3f, 0.3f, 0.2f};
    // Must have length 1, because Step uses the dot product with it as a distance along the mouth.
    glm::vec3 side{1.0f, 0.0f, 0.0f};
    float attractRadius = 1.5f;
    // Zero switches off the pull and the swallowing together; gravity, drag and the floor go on.
    float attractForce = 10.0f;

    // Returns the grain after one step, writes its draw entry on each path, and adds one to the
    // caller's count if the grain is swallowed in this step.
    DustParticle Step(DustParticle p, uint32_t& consumed, glm::vec4& entry) const {
        // A swallowed grain stays where it is and is drawn with size 0. Leaving here also keeps it
        // from being counted a second time.
        if (p.alpha <= 0.0f) {
            entry = glm::vec4(p.position, 0.0f);
            return p;
        }
        const float along = Dot(p.position - mouth, side);
        const glm::vec3 slot = mouth + side * std::clamp(along, -0.15f, 0.15f);
        const glm::vec3 toSlot = slot - p.position;
        const float distance = Length(toSlot);
        // The pull fades linearly to nothing at the radius: at a distance of 0.75, half of 1.5, it
        // is 10 * 0.5 = 5. The lower limit on the divisor keeps a grain exactly on the slot from
        // dividing by zero.
        if (attractForce > 0.0f && distance < attractRadius) {
            const float pull = attractForce * (1.0f - distance / attractRadius);
            p.velocity += toSlot / std::max(distance, 1e-4f) * (pull * deltaTime);
        }
        // Pull, gravity, drag and move come in this order, and the move uses the velocity just
        // changed. Swapping any two would give different bits from the kernel.
        p.velocity.y -= 3.0f * deltaTime;
        // At 1/60 s this keeps about 0.933 of the velocity. Above a quarter of a second the factor
        // would turn negative and throw the grain backwards, so it stops at 0.
        p.velocity *= std::max(1.0f - 4.0f * deltaTime, 0.0f);
        p.position += p.velocity * deltaTime;
        // Only the vertical speed is lost at the floor, so a grain keeps sliding along it.
        if (p.position.y < 0.02f) {
            p.position.y = 0.02f;
            p.velocity.y = 0.0f;
        }
        // The distance is measured again after the move, to the slot found before it. With the
        // mouth at height 0.3, a grain on the floor is at least 0.28 away, so it has to be lifted
        // before it can be swallowed.
        if (attractForce > 0.0f && Length(slot - p.position) < 0.2f) {
            p.alpha = 0.0f;
            ++consumed;
        }
        entry = glm::vec4(p.position, size * p.alpha);
        return p;
    }

    // The kernel keeps the values of the last call, so this is needed again whenever a member
    // changes.
    void Apply(engine::ComputeShader& cs) const {
        cs.SetFloat("deltaTime", deltaTime);
        cs.SetFloat("size", size);
        cs.SetVector("attractPos", glm::vec4(mouth, 0.0f));
        cs.SetVector("xAxis", glm::vec4(side, 0.0f));
        cs.SetFloat("attractRadius", attractRadius);
        cs.SetFloat("attractForce", attractForce);
    }
};

// Scatters grains at rest over a square, not a disc, 0.02 above the centre's height. With a centre
// at height 0 that is exactly the floor level of the law, so they start without falling.
std::vector<DustParticle> DustAround(glm::vec3 centre, int count, float spread, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> offset(-spread, spread);
    std::vector<DustParticle> dust(static_cast<size_t>(count));
    for (DustParticle& grain : dust)
        grain = {centre + glm::vec3(offset(random), 0.0f, offset(random)) * glm::vec3(1, 0, 1) +
                     glm::vec3(0.0f, 0.02f, 0.0f),
                 glm::vec3(0.0f), 1.0f};
    return dust;
}

/// The update kernel's three buffers for `grains`, bound, with the count set and none swallowed yet.
struct DustBuffers {
    engine::GpuBuffer particles;
    engine::GpuBuffer positions;
    engine::GpuBuffer consumed;

    // The bindings are made for the update kernel only. A test of the first kernel has to bind its
    // own buffers.
    DustBuffers(engine::ComputeShader& cs, const std::vector<DustParticle>& grains) {
        const int count = static_cast<int>(grains.size());
        ComputeHelper::CreateAndSetBuffer<DustParticle>(particles, std::span<const DustParticle>(grains), cs,
                                                        "particles", DustManager::UpdateDustKernel);
        ComputeHelper::CreateAndSetBuffer<glm::vec4>(positions, count, cs, "positions",
                                                     DustManager::UpdateDustKernel);
        const uint32_t zero = 0;
        ComputeHelper::CreateAndSetBuffer<uint32_t>(consumed, std::span<const uint32_t>(&zero, 1), cs,
                                                    "numParticlesConsumed", DustManager::UpdateDustKernel);
        // Dispatch runs whole groups: 1000 grains in groups of 64 take 16 groups, or 1024
        // invocations, so the kernel needs the count to tell the real grains from the last 24.
        cs.SetInt("numParticles", count);
    }
};

// Each step reads the grains, lets the kernel move them, and applies the law to the same starting
// state. The pull is on for 30 steps and off for 10, so both sides of its condition are compared.
TEST_F(ParticleLawTest, DustFollowsItsLawAndEachSwallowedGrainIsCountedOnce) {
    constexpr int Count = 1000;
    engine::ComputeShader cs = engine::ComputeShader::Load("Dust");
    const std::vector<DustParticle> start = DustAround({0.3f, 0.0f, 0.5f}, Count, 1.4f, 7);
    DustBuffers buffers(cs, start);
    engine::GpuBuffer& particles = buffers.particles;
    engine::GpuBuffer& positions = buffers.positions;
    engine::GpuBuffer& consumed = buffers.consumed;

    // Bit for bit: the kernel and the reference make the same correctly rounded operations in the
    // same order (llvmpipe rounds division and square root correctly, as IEEE does; GLSL ES would let
    // another driver stray by a few ulps). Each step starts from the GPU's own state, so a stray bit
    // shows at the step that made it. Only the swallowed count goes through an atomic, and a count is
    // exact in any order.
    DustLaw law;
    std::vector<glm::vec4> entries(Count);
    uint32_t swallowed = 0;
    for (int step = 0; step < 40; ++step) {
        law.attractForce = step < 30 ? 10.0f : 0.0f;  // the head leaves dust mode for the last steps
        law.Apply(cs);
        // Read before the dispatch, which overwrites the grains in place.
        const std::vector<DustParticle> before = Read<DustParticle>(particles);
        ComputeHelper::Dispatch(cs, Count, 1, 1, DustManager::UpdateDustKernel);
        const std::vector<DustParticle> gpu = Read<DustParticle>(particles);
        const std::vector<glm::vec4> drawn = Read<glm::vec4>(positions);
        for (size_t i = 0; i < gpu.size(); ++i) {
            // The count runs on over all the steps, as the GPU's counter does, which is set to
            // zero only when the buffers are made.
            const DustParticle reference = law.Step(before[i], swallowed, entries[i]);
            ASSERT_EQ(gpu[i].position, reference.position) << "grain " << i << " at step " << step;
            ASSERT_EQ(gpu[i].velocity, reference.velocity) << "grain " << i << " at step " << step;
            ASSERT_EQ(gpu[i].alpha, reference.alpha) << "grain " << i << " at step " << step;
            ASSERT_EQ(drawn[i], entries[i]) << "grain " << i << " at step " << step;
        }
    }
    // These bounds guard the test itself: enough grains must be swallowed, and some must be left,
    // for both outcomes to have been compared.
    EXPECT_GT(swallowed, 50u);
    EXPECT_LT(swallowed, static_cast<uint32_t>(Count));
    EXPECT_EQ(Read<uint32_t>(consumed)[0], swallowed);
}

TEST_F(ParticleLawTest, WithoutThePullDustOnlySlowsDownAndNothingIsSwallowed) {
    constexpr int Count = 200;
    engine::ComputeShader cs = engine::ComputeShader::Load("Dust");
    std::vector<DustParticle> start = DustAround({0.3f, 0.0f, 0.2f}, Count, 0.3f, 3);
    // The velocity has no vertical part and is set before the upload. Gravity's pull is cancelled
    // by the floor in each step, so it cannot add to the speed compared below.
    for (DustParticle& grain : start)
        grain.velocity = {0.5f, 0.0f, -0.25f};
    DustBuffers buffers(cs, start);
    engine::GpuBuffer& particles = buffers.particles;
    engine::GpuBuffer& consumed = buffers.consumed;
    DustLaw law;
    law.attractForce = 0.0f;
    law.Apply(cs);
    for (int step = 0; step < 30; ++step)
        ComputeHelper::Dispatch(cs, Count, 1, 1, DustManager::UpdateDustKernel);
    const std::vector<DustParticle> after = Read<DustParticle>(particles);
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].alpha, 1.0f);
        EXPECT_LT(glm::length(after[i].velocity), glm::length(start[i].velocity));
        // Drifting the way it was going, not towards the mouth.
        EXPECT_GT(after[i].position.x, start[i].position.x);
    }
    EXPECT_EQ(Read<uint32_t>(consumed)[0], 0u);
}

TEST_F(ParticleLawTest, TheFirstKernelLaysTheDustOnTheFloorWhereTheSpawnMapIsDense) {
    // A spawn map dense only in a square in one corner of the field (x > 0, z > 0).
    constexpr int Side = 32;
    // Four bytes for each texel, row by row.
    std::vector<uint8_t> map;
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            // Columns and rows 18 to 31 are dense. On a field from -6 to 6 a texel is 0.375 wide,
            // so the dense part begins at 0.75, just beyond the 0.7 tested below.
            const uint8_t v = (x >= Side / 2 + 2 && y >= Side / 2 + 2) ? 255 : 0;
            map.insert(map.end(), {v, v, v, 255});
        }
    }
    engine::Texture2D spawnMap(Side, Side, map);
    // Without blending between texels the density is either none or full, with no soft edge around
    // the square.
    spawnMap.SetFilterMode(engine::FilterMode::Point);
    constexpr int Count = 2000;
    engine::ComputeShader cs = engine::ComputeShader::Load("Dust");
    std::vector<DustParticle> start(Count);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // The grains start at scattered heights and with a velocity, so the floor height and the zero
    // velocity checked below can only come from the kernel.
    for (DustParticle& grain : start)
        grain = {glm::vec3(unit(random), unit(random), unit(random)) * 6.0f, glm::vec3(1.0f), 1.0f};
    // Bound by hand to the first kernel, since DustBuffers binds to the update kernel.
    engine::GpuBuffer particles;
    engine::GpuBuffer positions;
    ComputeHelper::CreateAndSetBuffer<DustParticle>(particles, std::span<const DustParticle>(start), cs,
                                                    "particles", DustManager::InitDustKernel);
    ComputeHelper::CreateAndSetBuffer<glm::vec4>(positions, Count, cs, "positions",
                                                 DustManager::InitDustKernel);
    cs.SetTexture(DustManager::InitDustKernel, "SpawnMap", spawnMap);
    cs.SetInt("numParticles", Count);
    ComputeHelper::Dispatch(cs, Count, 1, 1, DustManager::InitDustKernel);
    const std::vector<DustParticle> laid = Read<DustParticle>(particles);
    int inDenseCorner = 0;
    for (const DustParticle& grain : laid) {
        EXPECT_FLOAT_EQ(grain.position.y, 0.02f);
        EXPECT_EQ(grain.velocity, glm::vec3(0.0f));
        EXPECT_EQ(grain.alpha, 1.0f);
        EXPECT_LE(std::max(std::abs(grain.position.x), std::abs(grain.position.z)), 6.0f);
        // Adds 1 when both comparisons hold.
        inDenseCorner += grain.position.x > 0.7f && grain.position.z > 0.7f;
    }
    // Sixteen tries each: a grain misses the corner (a sixth of the field) only by bad luck.
    EXPECT_GT(inDenseCorner, Count * 9 / 10);
}

/// The swarm kernel's sine and cosine: a quadrant and Taylor polynomials on [-pi/4, pi/4].
glm::vec2 SinCos(float x) {
    // The nearest whole number of quarter turns. For x = 2 that is floor(1.273 + 0.5) = 1.
    const float q = std::floor(x * 0.63661977f + 0.5f);
    // Half pi is taken off in two parts. The first has so few bits that its product with a
    // moderate q is exact, so the subtraction keeps digits that a single rounded half pi would
    // lose.
    const float r = (x - q * 1.5703125f) - q * 4.8382679e-4f;
    const float r2 = r * r;
    const float s = r + r * r2 * (-1.6666667e-1f + r2 * (8.3333333e-3f + r2 * -1.9841270e-4f));
    const float c = 1.0f + r2 * (-0.5f + r2 * (4.1666667e-2f + r2 * (-1.3888889e-3f + r2 * 2.4801587e-5f)));
    // Each quarter turn swaps sine and cosine and changes a sign. For x = 2, r is 0.4292, s is
    // 0.4161 and c is 0.9093, so case 1 gives (0.9093, -0.4161). The mask also serves a negative
    // q: -1 & 3 is 3.
    switch (static_cast<int>(q) & 3) {
        case 0:
            return {s, c};
        case 1:
            return {c, -s};
        case 2:
            return {-s, -c};
        default:
            return {-c, s};
    }
}

/// The swarm's law as the kernel computes it.
SwarmParticle SwarmStep(SwarmParticle p, int index, float dt, glm::vec3 target, float speedMultiplier,
                        float radiusMultiplier, float time, float pullSpeed) {
    // The index shifts each particle along its orbit, so that particles of like speed do not move
    // as one.
    const float phase = time * p.speed * speedMultiplier + static_cast<float>(index) * 2.3999632f;
    const glm::vec2 sc = SinCos(phase);
    // SinCos returns the sine in x and the cosine in y, so the iHat axis takes sc.y and the jHat
    // axis sc.x.
    const glm::vec3 orbit =
        target + (p.iHat * (sc.y * p.ellipse.x) + p.jHat * (sc.x * p.ellipse.y)) * radiusMultiplier;
    // The velocity is set afresh from the gap to the orbit point, not added to, so nothing carries
    // over from the step before.
    p.velocity = (orbit - p.position) * pullSpeed;
    // The time is capped at what it takes to arrive: at a pull speed of 5 that is 0.2 s, and a
    // longer frame would overshoot the point. The inner limit avoids dividing by a pull speed of
    // 0.
    p.position += p.velocity * std::min(dt, 1.0f / std::max(pullSpeed, 1e-4f));
    return p;
}

// The sweep passes through more than a hundred quadrants, so each case of the switch is met many
// times. The true values are taken in double, so that their own rounding does not count against
// the bound.
TEST_F(ParticleLawTest, TheSwarmsSineAndCosineStayWithinTheirBoundOfTheTrueOnes) {
    for (float x = 0.0f; x < 200.0f; x += 0.0173f) {
        const glm::vec2 sc = SinCos(x);
        ASSERT_NEAR(sc.x, std::sin(static_cast<double>(x)), 1e-6) << x;
        ASSERT_NEAR(sc.y, std::cos(static_cast<double>(x)), 1e-6) << x;
    }
}

// Unlike the dust test, the CPU copy runs all 20 steps by itself and is compared only at the end,
// so one wrong bit in any step would be carried along into the result.
TEST_F(ParticleLawTest, SwarmParticlesChaseTheirOrbitPointsAsTheLawSays) {
    constexpr int Count = 300;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<SwarmParticle> reference(Count);
    for (SwarmParticle& p : reference) {
        p.position = glm::vec3(1.0f, 0.5f, -1.0f);
        p.velocity = glm::vec3(0.0f);
        p.ellipse = glm::vec2(0.1f + 0.9f * unit(random), 0.1f + 0.9f * unit(random));
        p.speed = 0.1f + 0.9f * unit(random);
        p.iHat = glm::normalize(glm::vec3(unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.5f));
        // The cross product gives an axis at right angles to iHat. It would have no length to
        // normalise if iHat pointed straight up or down.
        p.jHat = glm::normalize(glm::cross(p.iHat, glm::vec3(0.0f, 1.0f, 0.0f)));
    }
    engine::ComputeShader cs = engine::ComputeShader::Load("GhostSwarm");
    engine::GpuBuffer particles;
    engine::GpuBuffer positions;
    // The starting state is uploaded before the loop, which then steps the same vector on the CPU.
    ComputeHelper::CreateAndSetBuffer<SwarmParticle>(particles, std::span<const SwarmParticle>(reference), cs,
                                                     "particles", 0);
    ComputeHelper::CreateAndSetBuffer<glm::vec4>(positions, Count, cs, "positions", 0);
    const glm::vec3 target(1.0f, 0.6f, -0.8f);
    // At a pull speed of 5 a step of this length closes 5/60, or a twelfth, of the gap. Were the
    // orbit points still, about 18 percent of the first gap would be left after 20 steps.
    const float dt = 1.0f / 60.0f;
    cs.SetInt("numParticles", Count);
    cs.SetFloat("deltaTime", dt);
    cs.SetVector("target", glm::vec4(target, 0.0f));
    cs.SetVector("attractorPos", glm::vec4(target, 0.0f));
    cs.SetFloat("size", 0.05f);
    cs.SetFloat("speedMultiplier", 5.0f);
    cs.SetFloat("orbitRadiusMultiplier", 0.8f);
    cs.SetFloat("moveToTargetSpeed", 5.0f);
    for (int step = 0; step < 20; ++step) {
        // Worked out once and given to both sides, since the orbit angle depends on it and must
        // agree to the last bit.
        const float time = 2.0f + static_cast<float>(step) * dt;
        cs.SetFloat("time", time);
        ComputeHelper::Dispatch(cs, Count, 1, 1, 0);
        for (int i = 0; i < Count; ++i)
            reference[static_cast<size_t>(i)] =
                SwarmStep(reference[static_cast<size_t>(i)], i, dt, target, 5.0f, 0.8f, time, 5.0f);
    }
    const std::vector<SwarmParticle> gpu = Read<SwarmParticle>(particles);
    const std::vector<glm::vec4> drawn = Read<glm::vec4>(positions);
    // Bit for bit, as the dust: the same rounded operations in the same order, the sine and cosine
    // included.
    for (size_t i = 0; i < gpu.size(); ++i) {
        EXPECT_EQ(gpu[i].position, reference[i].position) << "particle " << i;
        EXPECT_EQ(gpu[i].velocity, reference[i].velocity) << "particle " << i;
        EXPECT_EQ(glm::vec3(drawn[i]), gpu[i].position);
        EXPECT_EQ(drawn[i].w, 0.05f);
        // Within its orbit's reach of the target, after a third of a second of chasing it.
        EXPECT_LT(glm::distance(gpu[i].position, target),
                  0.8f * (gpu[i].ellipse.x + gpu[i].ellipse.y) + 0.2f);
    }
}

TEST_F(ParticleLawTest, FourMillionGrainsAllMoveThroughAFoldedDispatch) {
    // 4,194,304 grains make 65,536 groups of 64: one more than a row may hold on GLES 3.1, so the run
    // is folded into rows, and the grains past the first row move as the first one does.
    constexpr int Count = 4194304;
    engine::ComputeShader cs = engine::ComputeShader::Load("Dust");
    // Guards the point of the test: with a smaller count the groups would fit in one row and
    // nothing would be folded.
    ASSERT_GT(Count / 64, 65535);
    std::vector<DustParticle> start(Count,
                                    DustParticle{glm::vec3(0.0f, 0.02f, 0.0f), glm::vec3(1.0f, 0, 0), 1});
    for (int i = 0; i < Count; ++i)
        start[static_cast<size_t>(i)].position.z = static_cast<float>(i % 1000) * 0.01f;
    DustBuffers buffers(cs, start);
    DustLaw law;
    // Without the pull no grain is swallowed or drawn aside, so each one has to move towards +x.
    law.attractForce = 0.0f;
    law.Apply(cs);
    ComputeHelper::Dispatch(cs, Count, 1, 1, DustManager::UpdateDustKernel);
    const std::vector<DustParticle> after = Read<DustParticle>(buffers.particles);
    const std::vector<glm::vec4> drawn = Read<glm::vec4>(buffers.positions);
    // Every grain starts at x = 0 and one step takes it to about 0.0156, so a grain the dispatch
    // missed still has 0 and is not counted. Counting gives one check at the end instead of
    // millions.
    int moved = 0;
    for (size_t i = 0; i < after.size(); ++i)
        moved += after[i].position.x > 0.0f && drawn[i].x == after[i].position.x;
    EXPECT_EQ(moved, Count);
}

// FoldGroups uses the fewest rows that fit the limit and rounds their length up. 262,140 groups
// fill four rows of 65,535 exactly; one more needs five rows of 52,429, which is 262,145 groups,
// four of them spare.
TEST(ComputeHelperFold, ALongOneDimensionalRunIsFoldedIntoEqualRows) {
    struct Case {
        glm::ivec3 groups;
        glm::ivec3 folded;
    };
    const Case cases[] =
        {
            {{65535, 1, 1}, {65535, 1, 1}},   {{65536, 1, 1}, {32768, 2, 1}},
            {{262140, 1, 1}, {65535, 4, 1}},  {{262141, 1, 1}, {52429, 5, 1}},
            {{100000, 2, 1}, {100000, 2, 1}},  // not one-dimensional: left to the driver to refuse
        };
    for (const Case& c : cases) {
        const glm::ivec3 folded = ComputeHelper::FoldGroups(c.groups, 65535);
        EXPECT_EQ(folded, c.folded) << c.groups.x;
        // A folded run must fit the limit and may not lose a group. The product is formed in 64
        // bits so that it cannot overflow.
        if (c.groups.y == 1) {
            EXPECT_LE(folded.x, 65535);
            EXPECT_GE(static_cast<int64_t>(folded.x) * folded.y, c.groups.x);
        }
    }
}

TEST(ParticleCount, ACountNoBufferCouldHoldIsBadDataAtLoad) {
    // Comes first, because the types and their fields are looked up in the registry below.
    game::RegisterGameTypes();
    struct Case {
        const engine::TypeInfo* type;
        int64_t count;
        bool refused;
    };
    const engine::TypeInfo* dust = &engine::TypeRegistry::Of<DustManager>();
    const engine::TypeInfo* ghost = &engine::TypeRegistry::Of<Ghost>();
    // The edges on both sides: 1 is accepted and 0 refused, and one above the largest count for
    // the particle type is refused too. That largest count depends on the particle type, so it is
    // asked for and not written out.
    const Case cases[] = {
        {dust, 16777216, false},
        {dust, 1, false},
        {dust, 0, true},
        {dust, -5, true},
        {dust, MaxParticleCount<DustParticle>() + 1, true},
        {ghost, 2048, false},
        {ghost, 0, true},
    };
    for (const Case& c : cases) {
        const engine::FieldInfo* field = c.type->FindField("numParticles");
        ASSERT_NE(field, nullptr);
        DustManager dustManager;
        Ghost ghostComponent;
        // The field is read through an untyped pointer, so this must be an object of the type the
        // field was looked up in. The other component goes unused in that case.
        void* self = c.type == dust ? static_cast<void*>(&dustManager) : static_cast<void*>(&ghostComponent);
        NoReferences reader;
        if (c.refused) {
            // Only a FieldError passes; an exception of an unrelated type would fail the case.
            EXPECT_THROW(field->read(self, nlohmann::json(c.count), reader), engine::FieldError) << c.count;
        } else {
            EXPECT_NO_THROW(field->read(self, nlohmann::json(c.count), reader)) << c.count;
        }
    }
}

}  // namespace
