#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FieldInfo.h"

namespace engine {

class Component;
class ProjectSettings;
class Scene;
class SceneObject;
class TemplateStore;
class Transform;

/// Turns the objects of one scene or template file into scene objects, in two passes: first every
/// object and component (so references can point anywhere in the file), then every inspector value.
/// Nothing runs while it builds; a fault throws SceneError naming the file, object, component and field.
///
/// An object is
///     { "name": "Player", "tag": "Player", "layer": "Ground" or 8, "active": true,
///       "position": [0, 0, 0], "rotation": [x, y, z] (Euler degrees), "scale": [1, 1, 1],
///       "components": [ { "type": "MovementCtrl", "enabled": true, "speed": 6 } ],
///       "children": [ ... ] }
/// or a placed template: { "template": "BonusBar", and optionally "name", "tag", "layer", "active",
/// "position", "rotation", "scale", "children" }. Only "name" is required of a plain object.
/// Children nest as deep as JsonText::MaxDepth lets a file go (about 120 levels).
/// A scene, and the templates loaded for it, hold at most MaxObjects objects: templates that place
/// each other in layers multiply, and the placement that would pass the bound is refused, naming the
/// file and the template.
class SceneBuilder final : public FieldReader {
public:
    static constexpr size_t MaxObjects = 100000;

    /// `templateRoot` set: references resolve inside that template (paths start with its root's name).
    SceneBuilder(const ProjectSettings& settings, TemplateStore& templates, std::filesystem::path file,
                 Scene& target);

    SceneObject& BuildObject(const nlohmann::json& json, Transform* parent, const std::string& pointer);
    void ReadFields();
    void SetTemplateRoot(SceneObject* root) { templateRoot_ = root; }

    SceneObject& FindObject(std::string_view path) override;
    SceneObject& FindTemplate(std::string_view name) override;

private:
    struct PendingFields {
        Component* component;
        const nlohmann::json* json;
        std::string objectPath;
    };

    [[noreturn]] void Fail(const std::string& where, const std::string& what) const;
    SceneObject& Build(const nlohmann::json& json, Transform* parent);
    void ApplyPlacement(SceneObject& object, const nlohmann::json& json,
                        const std::function<std::string()>& where);
    void AddComponents(SceneObject& object, const nlohmann::json& components, const std::string& where);

    const ProjectSettings& settings_;
    TemplateStore& templates_;
    std::filesystem::path file_;
    Scene& target_;
    SceneObject* templateRoot_ = nullptr;
    std::vector<PendingFields> pending_;
    std::string pointer_;  // the JSON pointer of the object being built, grown and cut back per level
};

}  // namespace engine
