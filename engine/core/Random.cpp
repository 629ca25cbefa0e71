/*
 * Draws random numbers from one shared 128-bit state, which NextUInt advances and the other draws
 * build on. InitState with the same seed, or SetState with a saved state, replays the same
 * sequence.
 */
#include "engine/core/Random.h"

namespace engine {

namespace {
Random::State state{{0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x12345678u}};

uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

uint32_t SplitMix(uint32_t& x) {
    uint32_t z = (x += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}
}  // namespace

// SplitMix advances seed through its reference, so each word comes from a new step.
void Random::InitState(uint32_t seed) {
    for (uint32_t& word : state.s)
        word = SplitMix(seed);
    if ((state.s[0] | state.s[1] | state.s[2] | state.s[3]) == 0)
        state.s[0] = 1;  // the all-zero state is stuck
}

Random::State Random::GetState() {
    return state;
}

void Random::SetState(const State& saved) {
    state = saved;
}

// Takes one xoshiro128** step; result and t must be read before s[1] changes.
uint32_t Random::NextUInt() {
    uint32_t* s = state.s;
    uint32_t result = Rotl(s[1] * 5, 7) * 9;
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
    return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1);
}

// max itself can come up, because Value reaches 1.
float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

// max is excluded: for 0 to 10, a draw of 0x80000000 gives 10 * 2^31 / 2^32 = 5.
int Random::Range(int min, int max) {
    if (max <= min)
        return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Multiply-shift keeps the result unbiased enough for spans far below 2^32.
    uint64_t pick = (static_cast<uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(pick));
}

// Redraws points of the enclosing cube until one falls inside, so the number of draws used varies.
glm::vec3 Random::InsideUnitSphere() {
    for (;;) {
        glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f)
            return p;
    }
}

glm::vec2 Random::InsideUnitCircle() {
    for (;;) {
        glm::vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f)
            return p;
    }
}

}  // namespace engine
