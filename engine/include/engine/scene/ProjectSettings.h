#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

/// The project's settings file, assets/project.json: the scene list (a scene's build index is its place
/// in the list), the named layers and the tags that scene files may use.
///
///     { "scenes": ["title", "runner", "arena"],
///       "layers": { "Default": 0, "UI": 5, "Ground": 8 },
///       "tags": ["Player", "GameManager", "Obstacle"] }
///
/// "Untagged" is always a tag. Scene names are files under assets/scenes/ without ".json": plain file
/// names, so that a damaged or hostile project.json cannot make the game read elsewhere.
class ProjectSettings {
public:
    /// Reads the file (with the resource store's rules, beneath its folder); throws SceneError naming
    /// the file and the fault.
    static ProjectSettings Load(const std::filesystem::path& file);
    /// The settings in a parsed file; `file` names it in messages. Throws SceneError.
    static ProjectSettings FromJson(const nlohmann::json& json, const std::string& file);

    const std::vector<std::string>& Scenes() const { return scenes_; }
    std::optional<int> BuildIndexOf(std::string_view sceneName) const;
    std::optional<int> Layer(std::string_view name) const;
    std::string LayerName(int layer) const;
    bool HasTag(std::string_view tag) const;

private:
    std::vector<std::string> scenes_;
    std::map<std::string, int, std::less<>> layers_;
    std::set<std::string, std::less<>> tags_;
};

}  // namespace engine
