#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

/// The game's random numbers: one process-wide generator (xoshiro128**), seeded from the --seed option
/// or the start time. A section of code that must not change the game's sequence saves the state,
/// seeds its own, and restores the state afterwards.
class Random {
public:
    struct State {
        uint32_t s[4];
        friend bool operator==(const State&, const State&) = default;
    };

    static void InitState(uint32_t seed);
    static State GetState();
    static void SetState(const State& state);

    /// Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    /// Uniform integer in [min, max); min when max <= min.
    static int Range(int min, int max);
    /// Uniform in [0, 1].
    static float Value();
    /// Uniform point inside the ball of radius 1.
    static glm::vec3 InsideUnitSphere();
    /// Uniform point inside the disc of radius 1.
    static glm::vec2 InsideUnitCircle();
    /// Uniform 32-bit value.
    static uint32_t NextUInt();
};

}  // namespace engine
