// The runner level's frames at 720 x 1280 on llvmpipe with two rasterizer threads, played from the
// first press to the end of the track with the finger held down. The time is the render system's own
// processor time per frame (its submission: collecting, culling, batching, issuing the draws,
// presenting), without the time it sleeps in the driver; the counters give its wall time, the wait
// for the GPU to finish the frame before, and the draw calls.
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/EngineContext.h"
#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/services/ResourceStore.h"
#include "engine/services/SettingsStore.h"
#include "game/GameRegistry.h"

using namespace engine;
using namespace game;

namespace {

constexpr int RunnerLevel = 1;
constexpr float FrameTime = 1.0f / 60.0f;
// The first press starts the level, the second one, held, runs it to the end of the track.
constexpr const char* Hold =
    "at 0.50 press 360 900\nat 0.60 release\nat 1.00 press 360 900\nat 600 release\n";

void RunnerLevelRender(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "2", 1);  // read by Mesa when the context is made
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "runner-level-render-bench";
    std::filesystem::remove_all(data);
    RegisterEngineTypes();
    game::RegisterGameTypes();
    ResourceStore::SetRoot(FUSE_ASSETS_DIR);
    // The application's services over its data folder, handed to the context, which they outlive.
    SettingsStore settings(data);
    Analytics analytics;
    analytics.Open(data);
    EngineContext::Options options;
    options.settings = &settings;
    options.analytics = &analytics;
    // The render system is driven here rather than by the engine, so that its own time is measured.
    options.draw = false;
    options.assets = FUSE_ASSETS_DIR;
    EngineContext context(options);
    Engine& engine = context.GetEngine();
    RenderSystem& renderer = *context.Renderer();
    context.Input()->Play(InputScript::Parse(Hold, "hold"));
    context.Scenes()->LoadNow(RunnerLevel);
    double wall = 0.0;
    auto frame = [&] {
        renderer.BeginFrame();
        engine.Frame(FrameTime);
        const auto start = std::chrono::steady_clock::now();
        timespec cpuStart{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuStart);
        renderer.Render();
        renderer.EndFrame();
        timespec cpuEnd{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuEnd);
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return static_cast<double>(cpuEnd.tv_sec - cpuStart.tv_sec) +
               static_cast<double>(cpuEnd.tv_nsec - cpuStart.tv_nsec) / 1e9;
    };
    for (int i = 0; i < 60; ++i)
        frame();  // up to the first press

    double waits = 0.0;
    double walls = 0.0;
    double calls = 0.0;
    int maximum = 0;
    for (auto _ : state) {
        state.SetIterationTime(frame());
        waits += RenderStats::GpuWaitMilliseconds();
        walls += wall;
        calls += RenderStats::DrawCalls();
        maximum = std::max(maximum, RenderStats::DrawCalls());
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["draw calls"] = calls / frames;
    state.counters["max draw calls"] = maximum;
    state.counters["GPU wait ms"] = waits / frames;
    state.counters["wall ms"] = walls * 1000.0 / frames;
}
// 15 s of play: the run down the track, the bonus bars and the end.
BENCHMARK(RunnerLevelRender)->Iterations(900)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
