#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Color.h"
#include "engine/core/FieldInfo.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"

namespace engine {

/// How one C++ type of inspector field is read from scene data, written to the state dump, copied with a
/// template and seen by tools. Each supported type specialises FieldTraits with:
///     static std::string Name();
///     static void Read(T& value, const nlohmann::json& json, FieldReader& reader);   // throws FieldError
///     static nlohmann::json Write(const T& value);
///     static void Copy(T& copy, const T& original, const CloneMap& map);
///     static FieldValue Value(const T& value);
/// Other pieces of the engine add their own next to their types, in headers of their own that only the
/// .cpp files defining a Describe include (engine/render/AssetFieldTraits.h for meshes, materials,
/// shaders and textures; engine/physics/LayerMaskFieldTraits.h; engine/path/BezierPathFieldTraits.h).
template <class T>
inline constexpr bool NoFieldTraits = false;

template <class T, class Enable = void>
struct FieldTraits {
    static_assert(NoFieldTraits<T>,
                  "no field traits for this type here: include its field traits header (AssetFieldTraits.h, "
                  "LayerMaskFieldTraits.h, ...) in the .cpp that defines the Describe");
};

namespace detail {
/// "a number", "a string": the JSON kind of a value, for error messages.
std::string DescribeJson(const nlohmann::json& json);
[[noreturn]] void ThrowExpected(std::string_view expected, const nlohmann::json& json);
/// The checked-number readers that every data reader narrows through: a value outside the target's
/// range is bad data (FieldError), never silently wrapped, truncated or turned into infinity.
/// Whole numbers written with a fraction part of zero (3.0) are accepted as integers.
int64_t ReadInteger(const nlohmann::json& json, int64_t min, int64_t max);
float ReadFloat(const nlohmann::json& json);
template <int N>
glm::vec<N, float> ReadVector(const nlohmann::json& json);
std::string PathOf(const Object* object);
}  // namespace detail

/// Plain values copy as they are.
template <class T>
struct PlainFieldTraits {
    static void Copy(T& copy, const T& original, const CloneMap&) { copy = original; }
    static FieldValue Value(const T&) { return std::monostate{}; }
};

template <>
struct FieldTraits<bool> : PlainFieldTraits<bool> {
    static std::string Name() { return "bool"; }
    static void Read(bool& value, const nlohmann::json& json, FieldReader&) {
        if (!json.is_boolean())
            detail::ThrowExpected("true or false", json);
        value = json.get<bool>();
    }
    static nlohmann::json Write(const bool& value) { return value; }
    static FieldValue Value(const bool& value) { return value; }
};

template <>
struct FieldTraits<int32_t> : PlainFieldTraits<int32_t> {
    static std::string Name() { return "int"; }
    static void Read(int32_t& value, const nlohmann::json& json, FieldReader&);
    static nlohmann::json Write(const int32_t& value) { return value; }
    static FieldValue Value(const int32_t& value) { return value; }
};

template <>
struct FieldTraits<uint32_t> : PlainFieldTraits<uint32_t> {
    static std::string Name() { return "uint"; }
    static void Read(uint32_t& value, const nlohmann::json& json, FieldReader&);
    static nlohmann::json Write(const uint32_t& value) { return value; }
};

template <>
struct FieldTraits<float> : PlainFieldTraits<float> {
    static std::string Name() { return "float"; }
    static void Read(float& value, const nlohmann::json& json, FieldReader&) {
        value = detail::ReadFloat(json);
    }
    static nlohmann::json Write(const float& value) { return value; }
    static FieldValue Value(const float& value) { return value; }
};

template <>
struct FieldTraits<double> : PlainFieldTraits<double> {
    static std::string Name() { return "double"; }
    static void Read(double& value, const nlohmann::json& json, FieldReader&) {
        if (!json.is_number())
            detail::ThrowExpected("a number", json);
        value = json.get<double>();
    }
    static nlohmann::json Write(const double& value) { return value; }
};

template <>
struct FieldTraits<std::string> : PlainFieldTraits<std::string> {
    static std::string Name() { return "string"; }
    static void Read(std::string& value, const nlohmann::json& json, FieldReader&) {
        if (!json.is_string())
            detail::ThrowExpected("a string", json);
        value = json.get<std::string>();
    }
    static nlohmann::json Write(const std::string& value) { return value; }
};

template <int N>
struct FieldTraits<glm::vec<N, float>> : PlainFieldTraits<glm::vec<N, float>> {
    static std::string Name() { return "Vector" + std::to_string(N); }
    static void Read(glm::vec<N, float>& value, const nlohmann::json& json, FieldReader&) {
        value = detail::ReadVector<N>(json);
    }
    static nlohmann::json Write(const glm::vec<N, float>& value) {
        nlohmann::json out = nlohmann::json::array();
        for (int i = 0; i < N; ++i)
            out.push_back(value[i]);
        return out;
    }
    static FieldValue Value(const glm::vec<N, float>& value) { return value; }
};

/// Rotations are written as Euler angles in degrees [x, y, z]; four numbers are read as a quaternion
/// [x, y, z, w].
template <>
struct FieldTraits<glm::quat> : PlainFieldTraits<glm::quat> {
    static std::string Name() { return "Quaternion"; }
    static void Read(glm::quat& value, const nlohmann::json& json, FieldReader&);
    static nlohmann::json Write(const glm::quat& value);
};

/// Colours are [r, g, b] or [r, g, b, a] with components 0 to 1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Color> : PlainFieldTraits<Color> {
    static std::string Name() { return "Color"; }
    static void Read(Color& value, const nlohmann::json& json, FieldReader&);
    static nlohmann::json Write(const Color& value) { return {value.r, value.g, value.b, value.a}; }
    static FieldValue Value(const Color& value) { return glm::vec4(value.r, value.g, value.b, value.a); }
};

/// The numbers that an enumeration field accepts from data files: 0 to Count - 1. Every enumeration
/// that a component exposes as a field specialises it next to its type:
///     template <> struct EnumFieldRange<Light::LightShadows> { static constexpr int64_t Count = 3; };
template <class E>
struct EnumFieldRange;  // also declared in TypeBuilderFwd.h

/// Enumerations are read by number, within their EnumFieldRange; the state dump writes the number.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> : PlainFieldTraits<E> {
    static std::string Name() { return detail::ShortTypeName(typeid(E)); }
    static void Read(E& value, const nlohmann::json& json, FieldReader&) {
        value = static_cast<E>(detail::ReadInteger(json, 0, EnumFieldRange<E>::Count - 1));
    }
    static nlohmann::json Write(const E& value) { return static_cast<int64_t>(value); }
};

/// A reference is written as the path of a scene object ("Canvas/Gems") or, for a template,
/// {"template": "Name"}; null leaves it empty. A reference to a transform or a component names the
/// object that holds it.
template <class T>
struct FieldTraits<Ref<T>> {
    static std::string Name() {
        if constexpr (std::is_same_v<T, SceneObject>) {
            return "SceneObject";
        } else {
            return detail::ShortTypeName(typeid(T));
        }
    }

    static void Read(Ref<T>& value, const nlohmann::json& json, FieldReader& reader) {
        if (json.is_null()) {
            value = nullptr;
            return;
        }
        SceneObject* object = nullptr;
        if (json.is_string()) {
            object = &reader.FindObject(json.get_ref<const std::string&>());
        } else if (json.is_object() && json.contains("template") && json.size() == 1 &&
                   json["template"].is_string()) {
            object = &reader.FindTemplate(json["template"].get_ref<const std::string&>());
        } else {
            detail::ThrowExpected("an object path, {\"template\": name} or null", json);
        }
        if constexpr (std::is_same_v<T, SceneObject>) {
            value = object;
        } else if constexpr (std::is_same_v<T, Transform>) {
            value = &object->GetTransform();
        } else {
            T* component = object->GetComponent<T>();
            if (component == nullptr) {
                throw FieldError("object '" + object->Path() + "' has no " + Name() + " component");
            }
            value = component;
        }
    }

    static nlohmann::json Write(const Ref<T>& value) {
        const T* object = value.Get();
        if (object == nullptr)
            return nullptr;
        return detail::PathOf(object);
    }

    static void Copy(Ref<T>& copy, const Ref<T>& original, const CloneMap& map) {
        copy = static_cast<T*>(map.Map(original.Get()));
    }

    static FieldValue Value(const Ref<T>&) { return std::monostate{}; }
};

/// Arrays are JSON arrays of their element's form.
template <class T>
struct FieldTraits<std::vector<T>> {
    static std::string Name() { return FieldTraits<T>::Name() + "[]"; }

    static void Read(std::vector<T>& value, const nlohmann::json& json, FieldReader& reader) {
        if (!json.is_array())
            detail::ThrowExpected("an array", json);
        std::vector<T> read(json.size());
        for (size_t i = 0; i < json.size(); ++i) {
            try {
                FieldTraits<T>::Read(read[i], json[i], reader);
            } catch (const FieldError& error) {
                throw FieldError("element " + std::to_string(i) + ": " + error.what());
            }
        }
        value = std::move(read);
    }

    static nlohmann::json Write(const std::vector<T>& value) {
        nlohmann::json out = nlohmann::json::array();
        for (const T& element : value)
            out.push_back(FieldTraits<T>::Write(element));
        return out;
    }

    static void Copy(std::vector<T>& copy, const std::vector<T>& original, const CloneMap& map) {
        copy.resize(original.size());
        for (size_t i = 0; i < original.size(); ++i)
            FieldTraits<T>::Copy(copy[i], original[i], map);
    }

    static FieldValue Value(const std::vector<T>&) { return std::monostate{}; }
};

namespace detail {
template <int N>
glm::vec<N, float> ReadVector(const nlohmann::json& json) {
    if (!json.is_array() || json.size() != static_cast<size_t>(N)) {
        detail::ThrowExpected("an array of " + std::to_string(N) + " numbers", json);
    }
    glm::vec<N, float> value;
    for (int i = 0; i < N; ++i)
        value[i] = ReadFloat(json[static_cast<size_t>(i)]);
    return value;
}
}  // namespace detail

}  // namespace engine
