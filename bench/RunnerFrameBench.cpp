// One frame of the runner level while the character runs with a tail of 100 points: a point dropped
// every second frame, the oldest trimmed, the tube rebuilt in the late step, the tail's triggers in
// the physics step. Drawing is left out (render_bench measures it).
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
#include "engine/core/SceneObject.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/GraphicsContext.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/ResourceStore.h"
#include "engine/services/SettingsStore.h"
#include "game/GameRegistry.h"
#include "game/runner/character/Player.h"

using namespace engine;
using namespace game;

namespace {

void RunnerFrameWithLongTail(benchmark::State& state) {
    const int tail = static_cast<int>(state.range(0));
    setenv("LP_NUM_THREADS", "2", 1);
    const std::filesystem::path assets = std::filesystem::path(FUSE_SOURCE_DIR) / "assets";
    const std::filesystem::path save = std::filesystem::temp_directory_path() / "runner-frame-bench";
    std::filesystem::remove_all(save);
    std::filesystem::create_directories(save);
    LogCapture quiet;
    RegisterEngineTypes();
    game::RegisterGameTypes();
    Random::InitState(1);
    SettingsStore settings(save);  // handed to the context, which it outlives
    ResourceStore::SetRoot(assets);
    {
        // The game's systems, headless, with no frame drawn.
        EngineContext::Options options;
        options.settings = &settings;
        options.draw = false;
        options.assets = assets;
        EngineContext context(options);
        Engine& engine = context.GetEngine();
        InputSystem& input = *context.Input();
        context.Scenes()->LoadNow(1);
        engine.Frame(1.0f / 60.0f);
        // An empty track: the run goes on for as long as the benchmark needs.
        for (const char* group : {"Rope Pickups", "Gems", "Deadly", "Cutters"})
            engine.ActiveScene().FindPath(std::string("Levels/Level 1/") + group)->SetActive(false);
        Player& player = *engine.ActiveScene().FindPath("Player")->GetComponent<Player>();
        input.Queue(InputEvent::Press({360.0f, 900.0f}));
        auto feed = [&] {
            while (player.PointCount() < tail)
                player.AddPointCount();
        };
        while (player.TailLength() < static_cast<size_t>(tail)) {
            feed();
            engine.Frame(1.0f / 60.0f);
        }
        const uint64_t allocationsBefore = AllocationCounter::Count();
        for (auto _ : state) {
            feed();
            engine.Frame(1.0f / 60.0f);
        }
        state.counters["allocations per frame"] =
            static_cast<double>(AllocationCounter::Count() - allocationsBefore) /
            static_cast<double>(state.iterations());
        state.counters["tail points"] = static_cast<double>(player.TailLength());
        // A run that ended before the measurement did (the track's end reached) measured something else.
        if (player.TailLength() < static_cast<size_t>(tail))
            state.SkipWithError("the tail was lost before the last frame: fewer iterations are needed");
        engine.ReplaceScene(std::make_unique<Scene>("Closed"));
    }
}
BENCHMARK(RunnerFrameWithLongTail)->Arg(100)->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace
