/*
 * Reads the project's scene list, layer names and tags from JSON and answers lookups on them. Load
 * reads the file and hands the parsed JSON to FromJson, which checks every key and throws
 * SceneError at the first bad one. The lookups then work on the finished settings and report an
 * unknown scene or layer as an empty optional.
 */
#include "engine/scene/ProjectSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/FieldInfo.h"
#include "engine/core/FieldTraits.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneJson.h"

namespace engine {

namespace {
/// A scene name becomes a file name under scenes/; anything that could name another folder is refused.
bool IsPlainName(const std::string& name) {
    // The explicit length 3 makes the NUL character part of the searched set; without it the view
    // would end before the NUL. "level1" passes, "a/b" and ".." do not.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}
}  // namespace

ProjectSettings ProjectSettings::Load(const std::filesystem::path& file) {
    // A bare file name such as "project.json" has an empty parent path, so the current folder
    // stands in for it.
    std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    return FromJson(SceneJson::Read(folder, file.filename().string()), file.string());
}

ProjectSettings ProjectSettings::FromJson(const nlohmann::json& json, const std::string& file) {
    // Always throws, so the code after each failed check can rely on the check having passed.
    auto fail = [&](const std::string& what) { throw SceneError(file + ": " + what); };
    if (!json.is_object())
        fail("expected an object with \"scenes\", \"layers\" and \"tags\"");
    ProjectSettings settings;
    // Present even when the file has no "tags" key.
    settings.tags_.insert("Untagged");
    for (const auto& [key, value] : json.items()) {
        if (key == "scenes") {
            if (!value.is_array())
                fail("\"scenes\" must be an array of scene names");
            for (const auto& name : value) {
                if (!name.is_string())
                    fail("\"scenes\" must be an array of scene names");
                const std::string& text = name.get_ref<const std::string&>();
                if (!IsPlainName(text))
                    fail("scene name \"" + text + "\" must be a plain file name under scenes/");
                // The order in the file matters: BuildIndexOf returns the position in this list.
                settings.scenes_.push_back(text);
            }
        } else if (key == "layers") {
            if (!value.is_object())
                fail("\"layers\" must map layer names to numbers 0 to 31");
            for (const auto& [name, number] : value.items()) {
                try {
                    // ReadInteger gets the bounds 0 and 31, and its FieldError is rethrown with
                    // the layer's name. Two names may share one number, since only the names are
                    // keys.
                    settings.layers_[name] = static_cast<int>(detail::ReadInteger(number, 0, 31));
                } catch (const FieldError& error) {
                    fail("layer \"" + name + "\": " + error.what());
                }
            }
        } else if (key == "tags") {
            if (!value.is_array())
                fail("\"tags\" must be an array of names");
            for (const auto& tag : value) {
                if (!tag.is_string())
                    fail("\"tags\" must be an array of names");
                settings.tags_.insert(tag.get<std::string>());
            }
        } else {
            fail("unknown key \"" + key + "\"");
        }
    }
    return settings;
}

// Indices count from 0, and a scene listed twice is found at its first position.
std::optional<int> ProjectSettings::BuildIndexOf(std::string_view sceneName) const {
    for (size_t i = 0; i < scenes_.size(); ++i) {
        if (scenes_[i] == sceneName)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<int> ProjectSettings::Layer(std::string_view name) const {
    auto it = layers_.find(name);
    if (it == layers_.end())
        return std::nullopt;
    return it->second;
}

// If several names share the number, the first one met in layers_ is returned. A number without a
// name comes back as its digits, so layer 7 gives "7".
std::string ProjectSettings::LayerName(int layer) const {
    for (const auto& [name, number] : layers_) {
        if (number == layer)
            return name;
    }
    return std::to_string(layer);
}

bool ProjectSettings::HasTag(std::string_view tag) const {
    return tags_.contains(tag);
}

}  // namespace engine
