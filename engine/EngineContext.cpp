/*
 * Builds the engine with the systems its options ask for, joins them to the engine and takes them
 * apart again in a fixed order. Several contexts can be alive at once; one static pointer names
 * the current one, and static helpers reach the systems through it. Closing a context replaces the
 * scene while its systems still stand, and Dismantle then removes them from the engine before
 * destroying them.
 */
#include "engine/EngineContext.h"

#include <algorithm>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/detail/Clock.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/detail/PhysicsSettings.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderLists.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TemporaryTexturePool.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/detail/UiLists.h"

namespace engine {

namespace {
// The one pointer through which the engine's static helpers find the engine and its systems.
EngineContext* current = nullptr;
// Every context alive, in the order of making.
std::vector<EngineContext*>& Live() {
    static std::vector<EngineContext*> live;
    return live;
}
// What every new context runs first (EngineContext::AddFreshStart).
std::vector<void (*)()>& FreshStarts() {
    static std::vector<void (*)()> resets;
    return resets;
}
}  // namespace

// Adding the same function twice keeps one entry, and the resets run in the order they were first
// added.
void EngineContext::AddFreshStart(void (*reset)()) {
    std::vector<void (*)()>& resets = FreshStarts();
    if (std::find(resets.begin(), resets.end(), reset) == resets.end())
        resets.push_back(reset);
}

EngineContext::Currency::Currency(EngineContext& context) : restore(current), context_(context) {
    Live().push_back(&context_);
    current = &context_;
}

// If the context's constructor throws, this still runs, and restore then holds the context that
// was current before. A restore that has died meanwhile is not in the live list, so the youngest
// living context takes over, or null when none is left.
EngineContext::Currency::~Currency() {
    std::vector<EngineContext*>& live = Live();
    std::erase(live, &context_);
    if (restore != nullptr && std::find(live.begin(), live.end(), restore) != live.end())
        current = restore;
    else
        current = live.empty() ? nullptr : live.back();
}

EngineContext* EngineContext::Current() {
    return current;
}

void EngineContext::MakeCurrent() {
    current = this;
}

// Services passed in stay the caller's; one left null is made and owned here.
EngineContext::EngineContext(const Options& options)
    : currency_(*this),
      renderLists_(std::make_unique<RenderLists>()),
      uiLists_(std::make_unique<UiLists>()),
      physicsSettings_(std::make_unique<detail::PhysicsSettings>()),
      clock_(std::make_unique<detail::Clock>()),
      ownSettings_(options.settings == nullptr ? std::make_unique<SettingsStore>() : nullptr),
      ownAnalytics_(options.analytics == nullptr ? std::make_unique<Analytics>() : nullptr),
      settings_(options.settings != nullptr ? options.settings : ownSettings_.get()),
      analytics_(options.analytics != nullptr ? options.analytics : ownAnalytics_.get()),
      graphics_(options.graphics == Graphics::Window
                    ? GraphicsContext::CreateWindow(options.title, options.width, options.height)
                : options.graphics == Graphics::Headless
                    ? GraphicsContext::CreateHeadless(options.width, options.height)
                    : nullptr),
      temporaryTextures_(std::make_unique<TemporaryTexturePool>()) {
    // The resets run before any system is made, so none of them can wipe what a new system has set
    // up.
    for (void (*reset)() : FreshStarts())
        reset();
    try {
        if (options.input)
            input_ = std::make_unique<InputSystem>();
        if (graphics_) {
            renderer_ = std::make_unique<RenderSystem>(*graphics_);
            if (options.ui)
                ui_ = std::make_unique<UiSystem>(*renderer_);
        }
        if (options.physics) {
            physics_ = std::make_unique<PhysicsSystem>(engine_);
            Join(*physics_);
        }
        if (input_)
            Join(*input_);
        if (ui_)
            Join(*ui_);
        if (options.animations) {
            animations_ = std::make_unique<AnimationSystem>(options.animationCapacity);
            Join(*animations_);
        }
        // With draw off the renderer exists but is not joined to the engine, and the caller can
        // drive it.
        if (renderer_ && options.draw)
            Join(*renderer_);
        audio_ = std::make_unique<AudioSystem>();
        Join(*audio_);
        if (!options.assets.empty())
            scenes_ = std::make_unique<SceneManager>(engine_, options.assets);
    } catch (...) {
        // A constructor that throws runs no destructor of its own: the systems would go before the
        // engine, which would still step them while it unloads.
        Dismantle();
        throw;
    }
}

EngineContext::~EngineContext() {
    // When another context is current, it stays so after this one goes; otherwise null makes the
    // guard pick the youngest living one. With A, B and C made in that order, closing B while C is
    // current gives C back.
    currency_.restore = current == this ? nullptr : current;
    // The destroy steps below must find this context's systems through the static helpers, not
    // another's.
    current = this;
    // The scene's destroy steps run here; a throw from them must not leave a destructor.
    try {
        engine_.ReplaceScene(std::make_unique<Scene>("Closed"));
    } catch (const std::exception& error) {
        Log::Error(std::string("closing the scene: ") + error.what());
    }
    Dismantle();
}

SceneManager& EngineContext::OpenAssets(const std::filesystem::path& assets) {
    // The old manager goes first, so two never serve one engine at once; references to it end
    // here.
    scenes_.reset();
    scenes_ = std::make_unique<SceneManager>(engine_, assets);
    return *scenes_;
}

void EngineContext::Join(EngineSystem& system) {
    engine_.AddSystem(system);
    joined_.push_back(&system);
}

void EngineContext::Dismantle() {
    for (auto it = joined_.rbegin(); it != joined_.rend(); ++it)
        engine_.RemoveSystem(**it);
    joined_.clear();
    // Each goes with its pointer already null, so that what runs while it goes finds it gone.
    scenes_.reset();
    physics_.reset();
    audio_.reset();
    animations_.reset();
    // The interface was built on the renderer, so it goes before it.
    ui_.reset();
    renderer_.reset();
    input_.reset();
}

}  // namespace engine
