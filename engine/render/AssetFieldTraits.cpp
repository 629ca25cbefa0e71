/*
 * Lets serialized fields hold meshes, materials, shaders and textures by name: a JSON string is
 * looked up or loaded into a shared pointer, and a pointer is written back as the asset's name.
 * Each asset type specializes the same three operations, and the reads all go through one helper
 * that handles null, wrong JSON types and load failures. A null pointer and JSON null stand for
 * each other in both directions.
 */
#include "engine/render/AssetFieldTraits.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace engine::detail {

namespace {
// The result type is whatever `load` returns, so one helper serves each asset type. The caller
// assigns only after this returns, so a read that throws leaves the field's old value in place.
template <class Load>
auto ReadName(const nlohmann::json& json, const char* kind, Load load) -> decltype(load(std::string())) {
    // Null is a valid value meaning no asset; `load` is not called for it.
    if (json.is_null())
        return nullptr;
    if (!json.is_string())
        ThrowExpected(std::string("the name of a ") + kind + " or null", json);
    const std::string& name = json.get_ref<const std::string&>();
    try {
        // A FieldError already has wording meant for the field and passes unchanged. Other
        // exceptions are wrapped with the kind and name, as in "cannot load texture 'x': ...".
        return load(name);
    } catch (const FieldError&) {
        throw;
    } catch (const std::exception& error) {
        throw FieldError(std::string("cannot load ") + kind + " '" + name + "': " + error.what());
    }
}
}  // namespace

template <>
std::string AssetFieldTraits<Mesh>::Name() {
    return "Mesh";
}
template <>
void AssetFieldTraits<Mesh>::Read(std::shared_ptr<Mesh>& value, const nlohmann::json& json, FieldReader&) {
    value = ReadName(json, "mesh", [](const std::string& name) {
        constexpr std::string_view prefix = "primitive:";
        if (!name.starts_with(prefix)) {
            throw FieldError(
                "a mesh is named \"primitive:<cube|sphere|capsule|cylinder|plane|quad|triangle>\", not '" +
                name + "'");
        }
        // Only the part after the ten characters of the prefix is parsed: "primitive:cube" gives
        // "cube".
        return Primitives::Get(Primitives::Parse(std::string_view(name).substr(prefix.size())));
    });
}
template <>
nlohmann::json AssetFieldTraits<Mesh>::Write(const std::shared_ptr<Mesh>& value) {
    // The name must be one that Read accepts, or a saved mesh cannot be read back.
    return value ? nlohmann::json(value->Name()) : nlohmann::json(nullptr);
}

template <>
std::string AssetFieldTraits<Material>::Name() {
    return "Material";
}
template <>
void AssetFieldTraits<Material>::Read(std::shared_ptr<Material>& value, const nlohmann::json& json,
                                      FieldReader&) {
    value = ReadName(json, "material", [](const std::string& name) { return Material::Load(name); });
}
template <>
nlohmann::json AssetFieldTraits<Material>::Write(const std::shared_ptr<Material>& value) {
    return value ? nlohmann::json(value->Name()) : nlohmann::json(nullptr);
}

template <>
std::string AssetFieldTraits<Shader>::Name() {
    return "Shader";
}
template <>
void AssetFieldTraits<Shader>::Read(std::shared_ptr<Shader>& value, const nlohmann::json& json,
                                    FieldReader&) {
    value = ReadName(json, "shader", [](const std::string& name) { return Shader::Find(name); });
}
template <>
nlohmann::json AssetFieldTraits<Shader>::Write(const std::shared_ptr<Shader>& value) {
    return value ? nlohmann::json(value->Name()) : nlohmann::json(nullptr);
}

template <>
std::string AssetFieldTraits<Texture>::Name() {
    return "Texture";
}
template <>
void AssetFieldTraits<Texture>::Read(std::shared_ptr<Texture>& value, const nlohmann::json& json,
                                     FieldReader&) {
    // The explicit return type makes ReadName yield the field's base pointer type, though the
    // loader called is Texture2D's.
    value = ReadName(json, "texture", [](const std::string& name) -> std::shared_ptr<Texture> {
        return Texture2D::Load(name);
    });
}
template <>
nlohmann::json AssetFieldTraits<Texture>::Write(const std::shared_ptr<Texture>& value) {
    return value ? nlohmann::json(value->Name()) : nlohmann::json(nullptr);
}

}  // namespace engine::detail
