// Scene files: an input is written as the first scene of a copy of the assets and built the way a
// scene load builds it. Bad data must end in SceneError, never in another exception or a crash.
#include <cstdint>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneManager.h"
#include "fuzz/FuzzAssets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzAssets& assets = FuzzAssets::Shared();
    static engine::Engine engine;
    static engine::SceneManager* scenes = [] {
        engine::LogCapture quiet;
        return new engine::SceneManager(engine, assets.Root());
    }();
    engine::LogCapture quiet;
    assets.Write("scenes/" + scenes->Settings().Scenes().front() + ".json", data, size);
    try {
        std::unique_ptr<engine::Scene> scene = scenes->Build(0);
    } catch (const engine::SceneError&) {
    }
    return 0;
}
