#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/FieldTraits.h"

namespace engine {

class Mesh;
class Material;
class Shader;
class Texture;

/// Inspector fields that name render assets. A scene file gives the asset's name and the dump writes it
/// back; copies of a template share the asset. null leaves the field empty.
///   mesh:     "primitive:cube" (see Primitives); a mesh made by code is written by its name
///   material: "materials/Bar" (assets/materials/Bar.json)
///   shader:   "Diffuse" (assets/shaders/Diffuse.shader)
///   texture:  "textures/Spawn.png"
namespace detail {
template <class T>
struct AssetFieldTraits {
    static std::string Name();
    static void Read(std::shared_ptr<T>& value, const nlohmann::json& json, FieldReader& reader);
    static nlohmann::json Write(const std::shared_ptr<T>& value);
    static void Copy(std::shared_ptr<T>& copy, const std::shared_ptr<T>& original, const CloneMap&) {
        copy = original;
    }
    static FieldValue Value(const std::shared_ptr<T>&) { return std::monostate{}; }
};
template <>
std::string AssetFieldTraits<Mesh>::Name();
template <>
void AssetFieldTraits<Mesh>::Read(std::shared_ptr<Mesh>&, const nlohmann::json&, FieldReader&);
template <>
nlohmann::json AssetFieldTraits<Mesh>::Write(const std::shared_ptr<Mesh>&);
template <>
std::string AssetFieldTraits<Material>::Name();
template <>
void AssetFieldTraits<Material>::Read(std::shared_ptr<Material>&, const nlohmann::json&, FieldReader&);
template <>
nlohmann::json AssetFieldTraits<Material>::Write(const std::shared_ptr<Material>&);
template <>
std::string AssetFieldTraits<Shader>::Name();
template <>
void AssetFieldTraits<Shader>::Read(std::shared_ptr<Shader>&, const nlohmann::json&, FieldReader&);
template <>
nlohmann::json AssetFieldTraits<Shader>::Write(const std::shared_ptr<Shader>&);
template <>
std::string AssetFieldTraits<Texture>::Name();
template <>
void AssetFieldTraits<Texture>::Read(std::shared_ptr<Texture>&, const nlohmann::json&, FieldReader&);
template <>
nlohmann::json AssetFieldTraits<Texture>::Write(const std::shared_ptr<Texture>&);
}  // namespace detail

template <>
struct FieldTraits<std::shared_ptr<Mesh>> : detail::AssetFieldTraits<Mesh> {};
template <>
struct FieldTraits<std::shared_ptr<Material>> : detail::AssetFieldTraits<Material> {};
template <>
struct FieldTraits<std::shared_ptr<Shader>> : detail::AssetFieldTraits<Shader> {};
template <>
struct FieldTraits<std::shared_ptr<Texture>> : detail::AssetFieldTraits<Texture> {};

}  // namespace engine
