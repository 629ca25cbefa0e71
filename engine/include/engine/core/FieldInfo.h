#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace engine {

class Object;
class SceneObject;

/// Thrown while reading inspector values; the scene loader adds the file, object and component.
class FieldError : public std::runtime_error {
public:
    explicit FieldError(const std::string& what) : std::runtime_error(what) {}
};

/// What reading a field needs from the scene loader: references by path and templates by name.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    /// The object at this path ("Root/Child") in the scene or template being read; throws FieldError.
    virtual SceneObject& FindObject(std::string_view path) = 0;
    /// The root object of the template of this name, loading it when needed; throws FieldError.
    virtual SceneObject& FindTemplate(std::string_view name) = 0;
};

/// Maps the objects of a copied tree to their copies; everything outside the tree maps to itself.
class CloneMap {
public:
    virtual ~CloneMap() = default;
    virtual Object* Map(Object* original) const = 0;
};

/// A field's value in the basic kinds that tools read by type (compute parameters take these);
/// monostate for every other type.
using FieldValue = std::variant<std::monostate, bool, int, float, glm::vec2, glm::vec3, glm::vec4>;

/// One inspector or state field of a registered type, with the operations the scene loader, the state
/// dump and the copy of templates use. `self` is the owning object (ignored for static fields).
struct FieldInfo {
    std::string name;
    std::string typeName;
    bool isStatic = false;
    /// State fields are kept by the code: dumped and copied, but a scene file may not set them.
    bool isState = false;
    std::function<void(void* self, const nlohmann::json& value, FieldReader& reader)> read;
    std::function<nlohmann::json(const void* self)> write;
    std::function<void(void* copy, const void* original, const CloneMap& map)> copy;
    std::function<FieldValue(const void* self)> value;
};

}  // namespace engine
