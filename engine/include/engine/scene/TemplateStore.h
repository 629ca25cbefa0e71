#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Scene.h"

namespace engine {

class ProjectSettings;
class SceneObject;

/// Templates by name, read from assets/templates/NAME.json the first time they are asked for and kept
/// for the rest of the run (they are assets: scene loads do not unload them). Their objects are never
/// stepped, only copied.
class TemplateStore {
public:
    TemplateStore(std::filesystem::path folder, const ProjectSettings& settings);

    /// The template's root object; throws SceneError when it does not exist or its data is bad.
    SceneObject& Get(std::string_view name);
    Scene& Objects() { return scene_; }

private:
    /// Removes the objects made after the first `count` that belong to no complete template.
    void DiscardSince(size_t count);

    std::filesystem::path folder_;
    const ProjectSettings& settings_;
    Scene scene_{"Templates", -1, Scene::Kind::Templates};
    std::map<std::string, SceneObject*, std::less<>> loaded_;
    std::set<std::string, std::less<>> loading_;
};

}  // namespace engine
