#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/FieldTraits.h"
#include "engine/physics/Physics.h"

namespace engine {

/// A set of layers for the physics queries: layer n is bit n of `bits`, the form Physics::Raycast and
/// OverlapSphere take. Scene files write it as the list of its layer numbers, [8] or [8, 9]; [] is none.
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

template <>
struct FieldTraits<LayerMask> : PlainFieldTraits<LayerMask> {
    static std::string Name() { return "LayerMask"; }

    static void Read(LayerMask& value, const nlohmann::json& json, FieldReader& reader) {
        if (!json.is_array())
            detail::ThrowExpected("an array of layer numbers", json);
        LayerMask read;
        for (const nlohmann::json& element : json) {
            int32_t layer = 0;
            FieldTraits<int32_t>::Read(layer, element, reader);
            if (layer < 0 || layer >= Physics::LayerCount)
                throw FieldError("layer " + std::to_string(layer) + " is not a layer number from 0 to 31");
            read.bits |= 1u << layer;
        }
        value = read;
    }

    static nlohmann::json Write(const LayerMask& value) {
        nlohmann::json out = nlohmann::json::array();
        for (int layer = 0; layer < Physics::LayerCount; ++layer) {
            if (value.Contains(layer))
                out.push_back(layer);
        }
        return out;
    }
};

}  // namespace engine
