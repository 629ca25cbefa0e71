#include "engine/scene/ProjectSettings.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/scene/SceneError.h"
#include "engine/scene/SceneJson.h"

namespace engine {

ProjectSettings ProjectSettings::Load(const std::filesystem::path& file) {
    nlohmann::json json = SceneJson::Parse(file);
    auto fail = [&](const std::string& what) { throw SceneError(file.string() + ": " + what); };
    if (!json.is_object())
        fail("expected an object with \"scenes\", \"layers\" and \"tags\"");
    ProjectSettings settings;
    settings.tags_.insert("Untagged");
    for (const auto& [key, value] : json.items()) {
        if (key == "scenes") {
            if (!value.is_array())
                fail("\"scenes\" must be an array of scene names");
            for (const auto& name : value) {
                if (!name.is_string())
                    fail("\"scenes\" must be an array of scene names");
                settings.scenes_.push_back(name.get<std::string>());
            }
        } else if (key == "layers") {
            if (!value.is_object())
                fail("\"layers\" must map layer names to numbers 0 to 31");
            for (const auto& [name, number] : value.items()) {
                if (!number.is_number_integer() || number.get<int>() < 0 || number.get<int>() > 31) {
                    fail("layer \"" + name + "\" must be a number from 0 to 31");
                }
                settings.layers_[name] = number.get<int>();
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
