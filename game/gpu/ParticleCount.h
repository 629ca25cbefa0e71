#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/FieldInfo.h"

namespace game {

/// The most particles of record type T that a particle system can hold: its buffer of T is sized in
/// bytes by a 32-bit count. Its dispatch serves any count (ComputeHelper folds long runs into rows).
template <class T>
constexpr int32_t MaxParticleCount() {
    return static_cast<int32_t>(std::numeric_limits<int32_t>::max() / static_cast<int64_t>(sizeof(T)));
}

/// The check of a `numParticles` read from a scene: bad data, refused at load, when no buffer and
/// dispatch could hold it (fewer than 1, or more than MaxParticleCount).
template <class T>
void CheckParticleCount(const int32_t& count) {
    if (count < 1 || count > MaxParticleCount<T>()) {
        throw engine::FieldError("must be 1 to " + std::to_string(MaxParticleCount<T>()) +
                                 " particles, not " + std::to_string(count));
    }
}

}  // namespace game
