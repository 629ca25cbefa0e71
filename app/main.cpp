// The game executable: parses the command line, sets up the engine, loads the scene and runs frames,
// in a window or headless. Exit status: 0 success, 2 bad options, 3 bad data.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/FrameStatistics.h"
#include "app/Options.h"
#include "app/Platform.h"
#include "engine/EngineTypes.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptError.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/StateDump.h"
#include "engine/services/Analytics.h"
#include "engine/services/DataFolder.h"
#include "engine/services/ResourceStore.h"
#include "engine/services/SavedSettings.h"
#include "engine/ui/UiSystem.h"
#include "game/GameRegistry.h"

namespace {

constexpr int ExitBadOptions = 2;
constexpr int ExitBadData = 3;
constexpr int RunnerLevel = 1;
constexpr int HeadlessDefaultFrames = 600;

/// One line on standard error. Messages may quote data that holds NUL or control bytes; they are
/// shown as escapes so that the message is neither cut short nor garbles the terminal.
void PrintError(std::string_view message) {
    std::string line = engine::Log::Visible(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

/// Ends the run in an order that keeps GL and the systems valid: the scene unloads while the graphics
/// context and every system still exist, then the systems leave the engine.
class OrderlyShutdown {
public:
    explicit OrderlyShutdown(engine::Engine& engine) : engine_(engine) {}
    ~OrderlyShutdown() {
        engine_.ReplaceScene(std::make_unique<engine::Scene>("Closed"));
        for (engine::EngineSystem* system : systems_)
            engine_.RemoveSystem(*system);
    }
    void Add(engine::EngineSystem& system) {
        engine_.AddSystem(system);
        systems_.push_back(&system);
    }

private:
    engine::Engine& engine_;
    std::vector<engine::EngineSystem*> systems_;
};

FrameStatistics::Frame MeasureFrame(engine::Engine& engine, const engine::PhysicsSystem& physics, float dt,
                                    int index) {
    FrameStatistics::Frame frame;
    uint64_t allocationsBefore = engine::AllocationCounter::Count();
    auto start = std::chrono::steady_clock::now();
    engine.Frame(dt);
    frame.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    frame.allocations = engine::AllocationCounter::Count() - allocationsBefore;
    frame.physicsSteps = engine.PhysicsStepsLastFrame();
    frame.physicsMilliseconds = physics.PhysicsTimeLastFrame() * 1000.0;
    frame.drawCalls = engine::RenderStats::DrawCalls();
    frame.dispatches = engine::RenderStats::ComputeDispatches();
    frame.liveGlObjects = engine::RenderStats::LiveGlObjects();
    frame.glObjectsCreated = engine::RenderStats::GlObjectsCreated();
    if (index % FrameStatistics::ResidentSampleFrames == 0)
        frame.residentKb = FrameStatistics::ResidentKilobytes();
    return frame;
}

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
    engine::ResourceStore::SetRoot(assets);
    std::filesystem::path dataFolder;
    try {
        dataFolder = engine::DataFolder::Resolve(options.saveDir);
    } catch (const std::runtime_error& error) {
        // A --save-dir that cannot be made is a bad option; no folder from the environment is another
        // failure.
        PrintError(error.what());
        return options.saveDir.empty() ? 1 : ExitBadOptions;
    }
    engine::SavedSettings::Open(dataFolder);
    engine::Analytics::Shared().Open(dataFolder);

    engine::InputSystem input;
    if (!options.inputScript.empty()) {
        try {
            input.Play(engine::InputScript::Load(options.inputScript));
        } catch (const engine::InputScriptError& error) {
            PrintError(error.what());
            return ExitBadData;
        }
    }
    Platform platform(input, headless);
    if (!headless)
        platform.StartEvents();
    std::unique_ptr<engine::GraphicsContext> graphics =
        headless ? engine::GraphicsContext::CreateHeadless(options.width, options.height)
                 : engine::GraphicsContext::CreateWindow("Fuse Runner", options.width, options.height);
    engine::RenderSystem renderer(*graphics);
    engine::UiSystem ui(renderer);
    engine::AnimationSystem animations;
    engine::PhysicsSystem physics(engine);         // adds itself; outlives the shutdown's scene unload
    std::unique_ptr<engine::SceneManager> scenes;  // outlives it too: destroy steps may ask for a load
    OrderlyShutdown shutdown(engine);
    shutdown.Add(input);  // first: the UI reads this frame's taps in its own BeginFrame
    shutdown.Add(ui);
    shutdown.Add(animations);
    shutdown.Add(renderer);

    renderer.SetGizmos(options.gizmos);
    if (options.screenshotEvery > 0) {
        std::filesystem::create_directories(options.screenshotDir);
        renderer.SetScreenshotEvery(options.screenshotEvery, options.screenshotDir);
    }
    if (!options.screenshot.empty() && !headless)
        renderer.KeepLastFrame(true);

    try {
        scenes = std::make_unique<engine::SceneManager>(engine, assets);
        int index = options.scene.empty() ? RunnerLevel : scenes->ResolveScene(options.scene);
        scenes->LoadNow(index);
    } catch (const engine::SceneError& error) {
        PrintError(error.what());
        return ExitBadData;
    }

    int frames = options.frames >= 0 ? options.frames : (headless ? HeadlessDefaultFrames : -1);
    float fixedDt = options.dt.value_or(1.0f / 60.0f);
    bool fixed = headless || options.dt.has_value();
    FrameStatistics statistics(frames);
    platform.MeasureFrameTime();
    for (int frame = 0; frames < 0 || frame < frames; ++frame) {
        if (!platform.PumpEvents())
            break;
        float dt = platform.MeasureFrameTime();
        statistics.Record(MeasureFrame(engine, physics, fixed ? fixedDt : dt, frame));
        if (input.QuitRequested())
            break;
        platform.PaceFrame(engine::Time::TargetFrameRate());
    }

    if (!options.screenshot.empty())
        renderer.SaveScreenshot(options.screenshot);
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
        PrintError(std::string("game: ") + error.what());
        return 1;
    }
}
