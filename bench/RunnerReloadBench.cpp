// A restart of the runner level, as the result panel's buttons ask for it: the frame in which the
// level scene is loaded again in place of itself, and the frame after it (the new scene's start
// steps), drawn headless at 720×1280, as processor time of the main thread and allocations.
#include <time.h>

#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/EngineContext.h"
#include "engine/EngineTypes.h"
#include "engine/core/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/ResourceStore.h"
#include "engine/services/SettingsStore.h"
#include "game/GameRegistry.h"

using namespace engine;
using namespace game;

namespace {

double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

void RunnerLevelReload(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "2", 1);
    const std::filesystem::path assets = std::filesystem::path(FUSE_SOURCE_DIR) / "assets";
    const std::filesystem::path save = std::filesystem::temp_directory_path() / "runner-reload-bench";
    std::filesystem::remove_all(save);
    std::filesystem::create_directories(save);
    LogCapture quiet;
    RegisterEngineTypes();
    game::RegisterGameTypes();
    Random::InitState(1);
    SettingsStore settings(save);  // handed to the context, which it outlives
    ResourceStore::SetRoot(assets);
    {
        EngineContext::Options options;
        options.settings = &settings;
        options.assets = assets;
        EngineContext context(options);
        Engine& engine = context.GetEngine();
        context.Scenes()->LoadNow(1);
        for (int i = 0; i < 30; ++i)
            engine.Frame(1.0f / 60.0f);
        double reloadCpu = 0.0;
        double afterCpu = 0.0;
        uint64_t reloadAllocations = 0;
        uint64_t afterAllocations = 0;
        uint64_t driverAllocations = 0;
        for (auto _ : state) {
            SceneManager::LoadScene(1);
            const uint64_t ours0 = AllocationCounter::Count();
            const uint64_t driver0 = AllocationCounter::DriverCount();
            const double t0 = ThreadMilliseconds();
            engine.Frame(1.0f / 60.0f);  // runs the load at its end
            const double t1 = ThreadMilliseconds();
            const uint64_t ours1 = AllocationCounter::Count();
            engine.Frame(1.0f / 60.0f);  // the new scene's start steps
            const double t2 = ThreadMilliseconds();
            reloadCpu += t1 - t0;
            afterCpu += t2 - t1;
            reloadAllocations += ours1 - ours0;
            afterAllocations += AllocationCounter::Count() - ours1;
            driverAllocations += AllocationCounter::DriverCount() - driver0;
            state.PauseTiming();
            for (int i = 0; i < 10; ++i)
                engine.Frame(1.0f / 60.0f);
            state.ResumeTiming();
        }
        const auto n = static_cast<double>(state.iterations());
        state.counters["reload frame CPU ms"] = reloadCpu / n;
        state.counters["next frame CPU ms"] = afterCpu / n;
        state.counters["reload frame allocations"] = static_cast<double>(reloadAllocations) / n;
        state.counters["next frame allocations"] = static_cast<double>(afterAllocations) / n;
        state.counters["driver allocations"] = static_cast<double>(driverAllocations) / n;
        engine.ReplaceScene(std::make_unique<Scene>("Closed"));
    }
}
BENCHMARK(RunnerLevelReload)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
