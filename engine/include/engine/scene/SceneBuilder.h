#pragma once

#include <filesystem>
#include <functional>
#include <memory>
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
/// An entry { "include": "runner/level-1.json" } (its only key) stands for the one object that file
/// holds, named beneath the including file's folder: the object is built there as if it were written
/// in place, so its references reach the whole scene and the scene holds the same objects either way.
/// Messages about it name the included file.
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
    /// Where included files come from: the parsed file `name` beneath `folder`, kept alive by the
    /// reader until the builder is done. Without one, each included file is read and parsed here.
    using IncludeReader =
        std::function<const nlohmann::json&(const std::filesystem::path& folder, const std::string& name)>;
    void SetIncludeReader(IncludeReader reader) { includeReader_ = std::move(reader); }

    SceneObject& FindObject(std::string_view path) override;
    SceneObject& FindTemplate(std::string_view name) override;

private:
    struct PendingFields {
        Component* component;
        const nlohmann::json* json;
        std::string objectPath;
        const std::filesystem::path* file;  // the file that holds the entry
    };
    struct IncludedFile {
        std::filesystem::path file;
        nlohmann::json owned;  // the parsed file when no include reader keeps it
        const nlohmann::json* json = &owned;
    };

    [[noreturn]] void Fail(const std::string& where, const std::string& what) const;
    SceneObject& Build(const nlohmann::json& json, Transform* parent);
    void ApplyPlacement(SceneObject& object, const nlohmann::json& json,
                        const std::function<std::string()>& where);
    void AddComponents(SceneObject& object, const nlohmann::json& components, const std::string& where);
    SceneObject& BuildIncluded(const nlohmann::json& json, Transform* parent,
                               const std::function<std::string()>& where);

    const ProjectSettings& settings_;
    TemplateStore& templates_;
    std::filesystem::path file_;
    const std::filesystem::path* current_ = &file_;  // the file being built: file_ or an included one
    Scene& target_;
    SceneObject* templateRoot_ = nullptr;
    std::vector<PendingFields> pending_;
    std::vector<std::unique_ptr<IncludedFile>> included_;
    IncludeReader includeReader_;
    std::vector<std::filesystem::path> open_;  // the files whose objects are being built, outermost first  //
                                               // kept until ReadFields has read their values
    std::string pointer_;  // the JSON pointer of the object being built, grown and cut back per level
};

}  // namespace engine
