#pragma once

#include <cstdint>
#include <initializer_list>

namespace engine {

/// A set of layers for the physics queries: layer n is bit n of `bits`, the form Physics::Raycast and
/// OverlapSphere take. Scene files write it as the list of its layer numbers, [8] or [8, 9]; [] is none
/// (engine/physics/LayerMaskFieldTraits.h, included where a component with a mask field is described).
struct LayerMask {
    uint32_t bits = 0;

    static constexpr LayerMask Of(std::initializer_list<int> layers) {
        LayerMask mask;
        for (int layer : layers)
            mask.bits |= 1u << layer;
        return mask;
    }
    constexpr bool Contains(int layer) const { return (bits >> layer & 1u) != 0; }

    friend constexpr bool operator==(LayerMask, LayerMask) = default;
};

}  // namespace engine
