/*
 * Converts a path to and from its JSON object, leaving the points and the length to the traits of
 * their own types. Reading collects both in locals and replaces the caller's path only after every
 * key was accepted, so an exception leaves that path as it was. Writing emits the same two keys
 * that reading accepts.
 */
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/FieldTraits.h"
#include "engine/path/BezierPath.h"

namespace engine {

/// A Bezier path in scene data: {"points": [[x, y, z], ...], "autoControlLength": 0.3}, the second
/// key optional.
template <>
struct FieldTraits<BezierPath> : PlainFieldTraits<BezierPath> {
    static std::string Name() { return "BezierPath"; }

    static void Read(BezierPath& value, const nlohmann::json& json, FieldReader& reader) {
        if (!json.is_object() || !json.contains("points")) {
            detail::ThrowExpected("{\"points\": [[x, y, z], ...]}", json);
        }
        std::vector<glm::vec3> points;
        // Data without the key gets 0.3, not the length that `value` held before.
        float autoControlLength = BezierPath::DefaultAutoControlLength;
        for (const auto& [key, item] : json.items()) {
            if (key == "points") {
                try {
                    FieldTraits<std::vector<glm::vec3>>::Read(points, item, reader);
                } catch (const FieldError& error) {
                    // Puts the key in front, so an inner message "m" reads "points: m".
                    throw FieldError(std::string("points: ") + error.what());
                }
            } else if (key == "autoControlLength") {
                FieldTraits<float>::Read(autoControlLength, item, reader);
            } else {
                // Without this, a misspelt optional key would silently leave the default length in
                // place.
                throw FieldError("a Bezier path has no key '" + key +
                                 "' (only points and autoControlLength)");
            }
        }
        value = BezierPath(std::move(points), autoControlLength);
    }

    static nlohmann::json Write(const BezierPath& value) {
        // The length is written even when it equals the default, so saved data does not depend on
        // that default.
        return {{"points", FieldTraits<std::vector<glm::vec3>>::Write(value.Points())},
                {"autoControlLength", value.AutoControlLength()}};
    }
};

}  // namespace engine
