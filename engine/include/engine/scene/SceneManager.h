#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/ProjectSettings.h"
#include "engine/scene/TemplateStore.h"

namespace engine {

class Engine;
class Scene;

/// Loads scenes by build index or name from assets/scenes/, in place of the loaded scene. One exists
/// while the game runs; game code uses the static LoadScene, which takes effect at the end of the frame.
/// A load that fails at run time is logged and the current scene stays.
class SceneManager {
public:
    /// Reads assets/project.json; throws SceneError.
    SceneManager(Engine& engine, std::filesystem::path assets);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    /// The current engine context's; throws std::logic_error when it has none.
    static SceneManager& Current();

    /// Requests a load of the scene with this build index at the end of the frame.
    static void LoadScene(int buildIndex);
    static void LoadScene(std::string_view name);

    /// Builds and activates a scene now (at start-up); throws SceneError and keeps the current scene.
    /// A scene's file is parsed once while it stays the same: loading it again (a restart, the next
    /// level) builds from the parsed data kept from the first time, and the new scene takes the spare objects
    /// of the one it replaces, so that such a load costs little more than making its objects.
    void LoadNow(int buildIndex);
    /// Builds a scene without activating it; throws SceneError.
    std::unique_ptr<Scene> Build(int buildIndex);
    /// Between frames: builds the active scene again from its file (read anew, and kept for later
    /// loads), with every template read anew,
    /// and puts it in place of the running one; the main camera keeps its placement (the new scene's
    /// main camera takes the old one's position and rotation). Throws SceneError, and then the
    /// running scene and the templates it copies from stay as they were.
    void Reload();
    /// The build index of a scene number or name; throws SceneError for one the project does not list.
    int ResolveScene(std::string_view numberOrName) const;

    int ActiveBuildIndex() const { return activeBuildIndex_; }
    const ProjectSettings& Settings() const { return settings_; }
    TemplateStore& Templates() { return *templates_; }
    const std::filesystem::path& Assets() const { return assets_; }

    /// Copies of every template that a running scene can make and destroy without allocating.
    static constexpr size_t CopiesReserved = 64;
    /// Timed sequences (of frames up to SequenceFrameReserved bytes) that can start without allocating.
    static constexpr size_t SequencesReserved = 32;
    static constexpr size_t SequenceFrameReserved = 512;

private:
    /// Spares for the copies `scene` may make, taken first from the active scene's.
    void ReserveCopies(Scene& scene);
    /// The parsed file of a scene: parsed again when `fresh`, when its text changed, or the first time.
    const nlohmann::json& SceneData(int buildIndex, bool fresh);
    struct ParsedScene;  // a scene file's text and what it parses to
    /// The file `name` beneath `folder`, read every time and parsed into `slot` when its text changed.
    const nlohmann::json& Parsed(std::unique_ptr<ParsedScene>& slot, const std::filesystem::path& folder,
                                 const std::string& name, bool fresh);
    Engine& engine_;
    std::filesystem::path assets_;
    ProjectSettings settings_;
    std::unique_ptr<TemplateStore> templates_;
    int activeBuildIndex_ = -1;
    std::vector<std::unique_ptr<ParsedScene>> parsed_;  // by build index; null until read
    std::unordered_map<std::string, std::unique_ptr<ParsedScene>> included_;  // by path: files scenes include

    std::unique_ptr<Scene> Build(int buildIndex, TemplateStore& templates, bool fresh = false);
};

}  // namespace engine
