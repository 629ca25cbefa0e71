// Scene files: an input is written as the first scene of a copy of the assets and built the way a
// scene load builds it. Bad data must end in SceneError, never in another exception or a crash. A
// scene that loads then plays a few frames with physics, input and value animations (no drawing), so
// that faults inside the components' steps are within reach: a step's fault is logged, never a crash.
#include <cstdint>
#include <fstream>

#include "engine/EngineContext.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneManager.h"
#include "fuzz/FuzzAssets.h"
#include "game/GameRegistry.h"

namespace {
constexpr int FramesPerInput = 3;
constexpr float FrameTime = 1.0f / 30.0f;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzAssets& assets = FuzzAssets::Shared();
    static engine::EngineContext* context = [] {
        engine::LogCapture quiet;
        engine::EngineContext::Options options;
        options.graphics = engine::EngineContext::Graphics::None;
        options.assets = assets.Root();
        // Never destroyed, as the fuzzer's GL context is not: the process ends with them.
        return new engine::EngineContext(options);
    }();
    engine::SceneManager& scenes = *context->Scenes();
    engine::LogCapture quiet;
    assets.Write("scenes/" + scenes.Settings().Scenes().front() + ".json", data, size);
    std::unique_ptr<engine::Scene> scene;
    try {
        scene = scenes.Build(0);
    } catch (const engine::SceneError&) {
        return 0;
    }
    game::ResetGameState();
    engine::Random::InitState(1);
    context->GetEngine().ReplaceScene(std::move(scene));
    for (int frame = 0; frame < FramesPerInput; ++frame)
        context->Frame(FrameTime);
    context->GetEngine().ReplaceScene(std::make_unique<engine::Scene>("Fuzzed scene ended"));
    return 0;
}
