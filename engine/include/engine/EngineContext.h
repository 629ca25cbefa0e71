#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class Analytics;
class AnimationSystem;
class AudioSystem;
class EngineSystem;
class InputSystem;
class GraphicsContext;
class PhysicsSystem;
class RenderLists;
class RenderSystem;
class SceneManager;
class SettingsStore;
class TemporaryTexturePool;
class UiLists;
class UiSystem;
namespace detail {
struct Clock;
struct PhysicsSettings;
}  // namespace detail

/// The one owner of the engine's state: the engine, its systems, the lists of enabled cameras,
/// renderers and interface elements, the pool of temporary render textures, and gravity and the layer
/// collision matrix; the saved settings and the analytics service are the application's, handed to it
/// (Options::settings, Options::analytics). The clocks behind Time are its own too. What stays
/// process-wide is so by nature: RunState (the window's and the phone's state, which a new engine
/// starts afresh), the screen's size, the sound mixer
/// and its device, the random generator, the type registry and the resource store. It is the one place
/// that makes the systems, and it joins them to the frame loop in one fixed order: physics, input,
/// UI, value animations, rendering (input before the UI, which reads this frame's taps in its own
/// BeginFrame), then audio, which is always there: it opens no device until the executable allows one
/// (Audio::AllowDevice) and only ends each frame's held loop. The executable, the scene tests and the
/// benchmarks all make their engine through it, choosing only which systems they need.
///
/// The static helpers that game code calls (Engine::Current, Input, Physics, SceneManager::LoadScene,
/// Camera::Main ...) reach the current context: the one made last, or the one last made current with
/// MakeCurrent. Two contexts may live at once (tests do); each keeps its own objects, lists and
/// bodies, and work on one (making objects, stepping frames) is done while it is current. At most one
/// of them should have graphics: MakeCurrent does not switch the GL context. Main thread only.
///
/// Ending: the destructor makes the context current, unloads the scene while the graphics context
/// and every system still exist (destroy steps may still draw, play or ask for a load), then the
/// systems leave the engine and go in the reverse of their making; the context that was current
/// before (or, when this one was, the one made before it) is current again.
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
        /// The interface system, made with the renderer (when there are graphics).
        bool ui = true;
        bool input = true;
        bool animations = true;
        /// Value animations that can run at once without the system growing.
        size_t animationCapacity = 256;
        bool physics = true;
        /// The assets folder of the scene manager; empty: no scene manager.
        std::filesystem::path assets;
        /// Services the application owns and hands to the context: the saved settings over its data
        /// folder and the analytics service. Null: the context keeps its own, the settings in memory
        /// and the analytics dropping every report.
        SettingsStore* settings = nullptr;
        Analytics* analytics = nullptr;

        /// No graphics and no systems but audio: an engine and its lists only.
        static Options NoSystems() {
            Options options;
            options.graphics = Graphics::None;
            options.input = false;
            options.animations = false;
            options.physics = false;
            return options;
        }
    };

    explicit EngineContext(const Options& options);
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    /// The current context; null when none lives.
    static EngineContext* Current();
    /// Has `reset` run whenever a context is made, before its systems, so that state of the game's own
    /// that a run changes (the statics of its classes) starts in every context as in a fresh process.
    /// Adding one again changes nothing.
    static void AddFreshStart(void (*reset)());
    /// The static helpers of the engine reach this context from now on.
    void MakeCurrent();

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
    /// The enabled cameras, lights and renderers, kept with or without a renderer (Camera::Main
    /// reads them in a test without graphics).
    RenderLists& Lists() const { return *renderLists_; }
    UiLists& InterfaceLists() const { return *uiLists_; }
    TemporaryTexturePool& TemporaryTextures() const { return *temporaryTextures_; }
    /// The saved settings and the analytics service that SavedSettings and Analytics::Shared reach.
    SettingsStore& Settings() const { return *settings_; }
    Analytics& GetAnalytics() const { return *analytics_; }
    /// The clocks behind Time, which this context's engine advances.
    detail::Clock& FrameClock() const { return *clock_; }
    /// Gravity and the layer collision matrix (Physics), kept with or without a physics system.
    detail::PhysicsSettings& PhysicsSettings() const { return *physicsSettings_; }

    /// Makes the scene manager over `assets` (in place of the one there was), for a context made
    /// before its assets folder was written. Between frames; throws SceneError.
    SceneManager& OpenAssets(const std::filesystem::path& assets);

    void Frame(float frameTime) { engine_.Frame(frameTime); }

private:
    void Join(EngineSystem& system);
    /// The systems leave the engine and go, in the reverse of their making.
    void Dismantle();

    /// Made first and gone last: this context is current while its members are made and go.
    class Currency {
    public:
        explicit Currency(EngineContext& context);
        ~Currency();
        Currency(const Currency&) = delete;
        Currency& operator=(const Currency&) = delete;

        /// Current again when this context goes, if it still lives; otherwise the one made last.
        EngineContext* restore = nullptr;

    private:
        EngineContext& context_;
    };

    // In the order of making; they go in reverse.
    Currency currency_;
    std::unique_ptr<RenderLists> renderLists_;
    std::unique_ptr<UiLists> uiLists_;
    std::unique_ptr<detail::PhysicsSettings> physicsSettings_;
    std::unique_ptr<detail::Clock> clock_;        // made before the engine, which starts it afresh
    std::unique_ptr<SettingsStore> ownSettings_;  // when the application handed none
    std::unique_ptr<Analytics> ownAnalytics_;
    SettingsStore* settings_;
    Analytics* analytics_;
    std::unique_ptr<GraphicsContext> graphics_;
    std::unique_ptr<TemporaryTexturePool> temporaryTextures_;  // its textures go before the GL context
    Engine engine_;
    std::unique_ptr<InputSystem> input_;
    std::unique_ptr<RenderSystem> renderer_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<AnimationSystem> animations_;
    std::unique_ptr<PhysicsSystem> physics_;
    std::unique_ptr<SceneManager> scenes_;  // outlives the scene's unload: destroy steps may ask for a load
    std::unique_ptr<AudioSystem> audio_;    // no device until Audio::AllowDevice
    std::vector<EngineSystem*> joined_;
};

}  // namespace engine
