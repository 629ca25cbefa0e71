/*
 * Turns a layer mask into a JSON array and back, refusing numbers that have no bit in the mask.
 */
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/FieldTraits.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"

namespace engine {

/// A layer mask in scene files: the list of its layer numbers.
template <>
struct FieldTraits<LayerMask> : PlainFieldTraits<LayerMask> {
    static std::string Name() { return "LayerMask"; }

    static void Read(LayerMask& value, const nlohmann::json& json, FieldReader& reader) {
        if (!json.is_array())
            detail::ThrowExpected("an array of layer numbers", json);
        // Gathered apart from `value`, so an element that throws leaves the old mask whole.
        LayerMask read;
        for (const nlohmann::json& element : json) {
            int32_t layer = 0;
            FieldTraits<int32_t>::Read(layer, element, reader);
            // Must precede the shift, which is undefined for a negative count or one of 32 and up.
            if (layer < 0 || layer >= Physics::LayerCount)
                throw FieldError("layer " + std::to_string(layer) + " is not a layer number from 0 to 31");
            read.bits |= 1u << layer;
        }
        value = read;
    }

    // Ascending and without repeats: [9, 8, 8] reads as 0x300 and is written as [8, 9].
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
