#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/FieldTraits.h"
#include "engine/scene/DataAssets.h"

namespace engine {

/// A field that names a data asset: "effects/FXAA" in a scene file, null for none. Copies of a template
/// share the asset, as every holder of the name does.
template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<DataAsset, T>>> {
    static std::string Name() { return TypeRegistry::Of<T>().Name(); }
    static void Read(std::shared_ptr<T>& value, const nlohmann::json& json, FieldReader&) {
        if (json.is_null()) {
            value = nullptr;
            return;
        }
        if (!json.is_string())
            detail::ThrowExpected("the name of a data asset or null", json);
        value = DataAssets::Load<T>(json.get_ref<const std::string&>());
    }
    static nlohmann::json Write(const std::shared_ptr<T>& value) {
        return value ? nlohmann::json(value->Name()) : nlohmann::json(nullptr);
    }
    static void Copy(std::shared_ptr<T>& copy, const std::shared_ptr<T>& original, const CloneMap&) {
        copy = original;
    }
    static FieldValue Value(const std::shared_ptr<T>&) { return std::monostate{}; }
};

}  // namespace engine
