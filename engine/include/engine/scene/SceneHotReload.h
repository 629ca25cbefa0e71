#pragma once

#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/scene/SceneFileWatcher.h"

namespace engine {

class SceneManager;
class Text;

/// Edit mode's hot reload: when a scene, template, material, shader or compute shader file is saved,
/// the running scene is rebuilt from the files (SceneManager::Reload), keeping the camera where it
/// was. Bad data leaves the last good scene running, with the error in the log and written over the
/// screen in a box at the top, until a save that loads.
///
/// While it lives, a shader pass that does not compile ends neither the frame nor the run: it is
/// stood in for by a program that draws nothing (Shader::SetStandIns), and the compiler's log goes
/// into the log and the same box, until a save after which the reloaded scene's shaders compile.
class SceneHotReload {
public:
    /// Watches `scenes`' assets folder, scanning at most once per `interval` seconds.
    explicit SceneHotReload(SceneManager& scenes, double interval = 0.25);
    ~SceneHotReload();
    SceneHotReload(const SceneHotReload&) = delete;
    SceneHotReload& operator=(const SceneHotReload&) = delete;

    /// Between frames, every frame: shows the shader errors of the frames before, and reloads when a
    /// file changed since the last scan. True when the scene was replaced.
    bool Update(double now);

    /// The error shown: the last reload's, or the first shader error since; empty after a reload
    /// that worked, until a shader of the reloaded scene fails.
    const std::string& Error() const { return error_; }

private:
    void ShowCompileErrors();
    void ShowError(std::string_view heading);

    SceneManager& scenes_;
    SceneFileWatcher watcher_;
    std::string error_;
    Ref<Text> shown_;  // the overlay's text in the running scene, while it shows an error
    bool standInsBefore_;
};

}  // namespace engine
