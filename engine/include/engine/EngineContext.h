#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class AnimationSystem;
class AudioSystem;
class EngineSystem;
class InputSystem;
class GraphicsContext;
class PhysicsSystem;
class RenderSystem;
class SceneManager;
class UiSystem;

/// The engine and its systems, made in one declared order and joined to the frame loop in one order:
/// physics, input, UI, value animations, rendering (input before the UI, which reads this frame's taps
/// in its own BeginFrame), then audio, which is always there: it opens no device until the executable
/// allows one (Audio::AllowDevice) and only ends each frame's held loop. The executable, the scene
/// tests and the benchmarks all make their engine through it, choosing only which systems they need.
///
/// Ending: the destructor unloads the scene while the graphics context and every system still exist
/// (destroy steps may still draw, play or ask for a load), then the systems leave the engine and go in
/// the reverse of their making. One context exists at a time (one engine does); main thread only.
class EngineContext {
public:
    enum class Graphics {
        None,      // no GL, no rendering, no UI
        Headless,  // EGL on Mesa's surfaceless platform
        Window,    // an SDL window
    };
    struct Options {
        Graphics graphics = Graphics::Headless;
        /// False: the renderer and the UI exist (components register with them, taps reach buttons,
        /// GL resources are made) but no frame is drawn, for tests where drawing is too slow.
        bool draw = true;
        int width = 720;
        int height = 1280;
        std::string title = "Fuse Runner";
        bool input = true;
        bool animations = true;
        /// Value animations that can run at once without the system growing.
        size_t animationCapacity = 256;
        bool physics = true;
        /// The assets folder of the scene manager; empty: no scene manager.
        std::filesystem::path assets;
    };

    explicit EngineContext(const Options& options);
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    Engine& GetEngine() { return engine_; }
    /// Each is null when not asked for (no input, no physics, no graphics, no assets folder...).
    /// Without drawing the renderer is made but not in the frame loop.
    InputSystem* Input() const { return input_.get(); }
    AnimationSystem* Animations() const { return animations_.get(); }
    PhysicsSystem* Physics() const { return physics_.get(); }
    GraphicsContext* Gpu() const { return graphics_.get(); }
    RenderSystem* Renderer() const { return renderer_.get(); }
    UiSystem* Ui() const { return ui_.get(); }
    SceneManager* Scenes() const { return scenes_.get(); }

    void Frame(float frameTime) { engine_.Frame(frameTime); }

private:
    void Join(EngineSystem& system);

    // In the order of making; they go in reverse.
    std::unique_ptr<GraphicsContext> graphics_;
    Engine engine_;
    std::unique_ptr<InputSystem> input_;
    std::unique_ptr<RenderSystem> renderer_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<AnimationSystem> animations_;
    std::unique_ptr<PhysicsSystem> physics_;  // joins the engine itself when made
    std::unique_ptr<SceneManager> scenes_;    // outlives the scene's unload: destroy steps may ask for a load
    std::unique_ptr<AudioSystem> audio_;      // no device until Audio::AllowDevice
    std::vector<EngineSystem*> joined_;
};

}  // namespace engine
