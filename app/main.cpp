// The game executable: parses the command line, sets up the engine, loads the scene and runs frames,
// in a window or headless. Exit status: 0 success, 2 bad options, 3 bad data.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/AllocationCounter.h"
#include "app/FrameStatistics.h"
#include "app/Options.h"
#include "app/Platform.h"
#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptError.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/StateDump.h"
#include "engine/services/Analytics.h"
#include "engine/services/DataFolder.h"
#include "engine/services/ResourceStore.h"
#include "engine/services/SavedSettings.h"
#include "game/GameRegistry.h"

namespace {

constexpr int ExitBadOptions = 2;
constexpr int ExitBadData = 3;
constexpr int RunnerLevel = 1;
constexpr int HeadlessDefaultFrames = 600;

int Run(const Options& options) {
    bool headless = options.headless;
    if (!headless && !Platform::HasDisplay()) {
        std::fprintf(stderr, "No display found: running headless.\n");
        headless = true;
    }
    std::filesystem::path assets = options.assets.empty() ? std::filesystem::path(FUSE_ASSETS_DIR)
                                                          : std::filesystem::path(options.assets);
    engine::Random::InitState(
        options.seed ? *options.seed
                     : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();

    engine::Engine engine;
    engine.SetEditMode(options.edit);
    engine::Screen::SetSize(options.width, options.height);
    engine::ResourceStore::SetRoot(assets);
    std::filesystem::path dataFolder = engine::DataFolder::Resolve(options.saveDir);
    engine::SavedSettings::Open(dataFolder);
    engine::Analytics::Shared().Open(dataFolder);

    engine::InputSystem input;
    engine.AddSystem(input);
    if (!options.inputScript.empty()) {
        try {
            input.Play(engine::InputScript::Load(options.inputScript));
        } catch (const engine::InputScriptError& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return ExitBadData;
        }
    }

    std::unique_ptr<engine::SceneManager> scenes;
    try {
        scenes = std::make_unique<engine::SceneManager>(engine, assets);
        int index = options.scene.empty() ? RunnerLevel : scenes->ResolveScene(options.scene);
        scenes->LoadNow(index);
    } catch (const engine::SceneError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return ExitBadData;
    }

    if (!options.screenshot.empty() || options.screenshotEvery > 0) {
        std::fprintf(
            stderr, "Screenshots need the renderer, which this build does not have yet: none are written.\n");
    }
    if (options.gizmos)
        std::fprintf(stderr, "Gizmos need the renderer, which this build does not have yet.\n");

    Platform platform(input, headless);
    if (!headless)
        platform.OpenWindow("Fuse Runner", options.width, options.height);

    int frames = options.frames >= 0 ? options.frames : (headless ? HeadlessDefaultFrames : -1);
    float fixedDt = options.dt.value_or(1.0f / 60.0f);
    bool fixed = headless || options.dt.has_value();
    FrameStatistics statistics(frames);
    platform.MeasureFrameTime();
    for (int frame = 0; frames < 0 || frame < frames; ++frame) {
        if (!platform.PumpEvents())
            break;
        float dt = platform.MeasureFrameTime();
        uint64_t allocationsBefore = AllocationCounter::Count();
        auto start = std::chrono::steady_clock::now();
        engine.Frame(fixed ? fixedDt : dt);
        double milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        statistics.Record(milliseconds, AllocationCounter::Count() - allocationsBefore,
                          engine.PhysicsStepsLastFrame());
        if (input.QuitRequested())
            break;
        platform.PaceFrame(engine::Time::TargetFrameRate());
    }

    if (!options.dumpFile.empty()) {
        std::ofstream out(options.dumpFile);
        out << engine::StateDump::Of(engine.ActiveScene()).dump(2) << "\n";
        if (!out) {
            std::fprintf(stderr, "%s: the state dump could not be written\n", options.dumpFile.c_str());
            return ExitBadData;
        }
    }
    if (options.stats)
        std::cout << statistics.Summary() << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = Options::Parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "game: %s\n%s", error.what(), Options::Usage());
        return ExitBadOptions;
    }
    if (options.help) {
        std::fputs(Options::Usage(), stdout);
        return 0;
    }
    try {
        return Run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "game: %s\n", error.what());
        return 1;
    }
}
