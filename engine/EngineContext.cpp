#include "engine/EngineContext.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"

namespace engine {

EngineContext::EngineContext(const Options& options)
    : graphics_(options.graphics == Graphics::Window
                    ? GraphicsContext::CreateWindow(options.title, options.width, options.height)
                : options.graphics == Graphics::Headless
                    ? GraphicsContext::CreateHeadless(options.width, options.height)
                    : nullptr) {
    if (options.input)
        input_ = std::make_unique<InputSystem>();
    if (graphics_) {
        renderer_ = std::make_unique<RenderSystem>(*graphics_);
        ui_ = std::make_unique<UiSystem>(*renderer_);
    }
    if (options.physics)
        physics_ = std::make_unique<PhysicsSystem>(engine_);
    if (input_)
        Join(*input_);
    if (ui_)
        Join(*ui_);
    if (options.animations) {
        animations_ = std::make_unique<AnimationSystem>(options.animationCapacity);
        Join(*animations_);
    }
    if (renderer_ && options.draw)
        Join(*renderer_);
    audio_ = std::make_unique<AudioSystem>();
    Join(*audio_);
    if (!options.assets.empty()) {
        try {
            scenes_ = std::make_unique<SceneManager>(engine_, options.assets);
        } catch (...) {
            // A constructor that throws runs no destructor of its own: the systems would go before
            // the engine, which would still step them while it unloads.
            for (auto it = joined_.rbegin(); it != joined_.rend(); ++it)
                engine_.RemoveSystem(**it);
            throw;
        }
    }
}

EngineContext::~EngineContext() {
    // The scene's destroy steps run here; a throw from them must not leave a destructor.
    try {
        engine_.ReplaceScene(std::make_unique<Scene>("Closed"));
    } catch (const std::exception& error) {
        Log::Error(std::string("closing the scene: ") + error.what());
    }
    for (auto it = joined_.rbegin(); it != joined_.rend(); ++it)
        engine_.RemoveSystem(**it);
    scenes_.reset();
    physics_.reset();
}

void EngineContext::Join(EngineSystem& system) {
    engine_.AddSystem(system);
    joined_.push_back(&system);
}

}  // namespace engine
