#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/SceneFileWatcher.h"

namespace engine {

class SceneManager;
class Text;

/// Edit mode's hot reload: when a scene or template file is saved, the running scene is rebuilt from
/// the files (SceneManager::Reload), keeping the camera where it was. Bad data leaves the last good
/// scene running, with the error in the log and written over the screen in a box at the top, until
/// a save that loads.
class SceneHotReload {
public:
    /// Watches `scenes`' assets folder, scanning at most once per `interval` seconds.
    explicit SceneHotReload(SceneManager& scenes, double interval = 0.25);

    /// Between frames, every frame: reloads when a file changed since the last scan. True when the
    /// scene was replaced.
    bool Update(double now);

    /// The last reload's error; empty after a reload that worked.
    const std::string& Error() const { return error_; }

private:
    void ShowError();

    SceneManager& scenes_;
    SceneFileWatcher watcher_;
    std::string error_;
    Ref<Text> shown_;  // the overlay's text in the running scene, while it shows an error
};

}  // namespace engine
