// The game executable: parses the command line, sets up the engine, loads the scene and runs frames,
// in a window or headless. Exit status: 0 success, 2 bad options, 3 bad data. Its entry point is SDL's
// (SDL_main.h): on Android SDL's Java activity calls it.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include <SDL_main.h>

#include "app/AllocatorTuning.h"
#include "app/ContactSheet.h"
#include "app/FrameStatistics.h"
#include "app/Options.h"
#include "app/Platform.h"
#include "engine/EngineContext.h"
#include "engine/EngineTypes.h"
#include "engine/audio/Audio.h"
#include "engine/core/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RunState.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/TypeReference.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptError.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShaderError.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneHotReload.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/StateDump.h"
#include "engine/services/Analytics.h"
#include "engine/services/DataFolder.h"
#include "engine/services/ResourceStore.h"
#include "engine/services/SavedSettings.h"
#include "engine/ui/UiSystem.h"
#include "game/GameRegistry.h"
#include "game/autoplay/Autoplayer.h"
#include "game/sound/GameSound.h"

namespace {

constexpr int ExitBadOptions = 2;
constexpr int ExitBadData = 3;
constexpr int TitleScene = 0;
constexpr int RunnerLevel = 1;
constexpr int HeadlessDefaultFrames = 600;
// A headless autoplayed run stops when the bot has answered the result panel, or after this long.
constexpr float AutoplayLongestRunSeconds = 120.0f;
constexpr int ContactSheetDefaultEvery = 30;
// A screen that waits for the player (the runner before its first press) runs at this
// rate in a window, and at once on input; what little moves on it (spinning pickups) steps visibly
// but nobody is playing yet.
constexpr int WaitingFrameRate = 15;
constexpr int ContactSheetColumns = 8;
constexpr int ContactSheetShrink = 6;

/// One line of the log (standard error on the desktop, logcat on Android). Messages may quote data
/// that holds NUL or control bytes; they are shown as escapes so that the message is neither cut
/// short nor garbles the terminal.
void PrintError(std::string_view message) {
    engine::Log::Write(engine::Log::Visible(message));
}

// The scene of the last measured frame: a frame that begins in another one is its first, and runs
// that scene's start steps.
const engine::Scene* lastMeasuredScene = nullptr;

/// The head of a recording: how to replay it.
std::string ReplayNote(const Options& options, int scene, uint32_t seed) {
    std::string note =
        "The input of a run of the game (--record), frame by frame. Replay it with\n  game --headless";
    note += " --scene " + std::to_string(scene) + " --seed " + std::to_string(seed) + " --size " +
            std::to_string(options.width) + "x" + std::to_string(options.height);
    if (options.safeTop + options.safeBottom > 0)
        note +=
            " --safe-insets " + std::to_string(options.safeTop) + "," + std::to_string(options.safeBottom);
    note += " --input FILE\nwith a save folder (--save-dir) as this run's was when it started.";
    return note;
}

FrameStatistics::Frame MeasureFrame(engine::Engine& engine, const engine::PhysicsSystem& physics, float dt,
                                    int index) {
    FrameStatistics::Frame frame;
    const engine::Scene* scene = &engine.ActiveScene();
    const bool firstOfScene = scene != lastMeasuredScene;
    const uint64_t allocationsBefore = engine::AllocationCounter::Count();
    const uint64_t driverBefore = engine::AllocationCounter::DriverCount();
    const uint64_t cBefore = engine::AllocationCounter::CAllocationCount();
    auto start = std::chrono::steady_clock::now();
    timespec cpuStart{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuStart);
    engine.Frame(dt);
    timespec cpuEnd{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuEnd);
    frame.cpuMilliseconds = static_cast<double>(cpuEnd.tv_sec - cpuStart.tv_sec) * 1000.0 +
                            static_cast<double>(cpuEnd.tv_nsec - cpuStart.tv_nsec) / 1e6;
    frame.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    frame.allocations = engine::AllocationCounter::Count() - allocationsBefore;
    frame.driverAllocations = engine::AllocationCounter::DriverCount() - driverBefore;
    frame.cAllocations = engine::AllocationCounter::CAllocationCount() - cBefore;
    const bool loaded = &engine.ActiveScene() != scene;
    // After a load the next frame is the new scene's first: lastMeasuredScene stays behind for it.
    lastMeasuredScene = loaded ? nullptr : scene;
    frame.load = firstOfScene || loaded;
    frame.gpuWaitMilliseconds = engine::RenderStats::GpuWaitMilliseconds();
    frame.fenceWaitMilliseconds = engine::RenderStats::FenceWaitMilliseconds();
    frame.driverCpuMilliseconds = engine::RenderStats::DriverCpuMilliseconds();
    frame.framesInFlight = engine::RenderStats::FramesInFlight();
    frame.physicsSteps = engine.PhysicsStepsLastFrame();
    frame.physicsMilliseconds = physics.PhysicsTimeLastFrame() * 1000.0;
    frame.drawCalls = engine::RenderStats::DrawCalls();
    frame.dispatches = engine::RenderStats::ComputeDispatches();
    frame.liveGlObjects = engine::RenderStats::LiveGlObjects();
    frame.glObjectsCreated = engine::RenderStats::GlObjectsCreated();
    frame.programsCompiled = engine::RenderStats::ProgramsCompiledThisFrame();
    if (index % FrameStatistics::ResidentSampleFrames == 0)
        frame.residentKb = FrameStatistics::ResidentKilobytes();
    return frame;
}

/// Writes the reference of the registered types, for docs/components.md.
int DescribeTypes(const std::string& path) {
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    const std::string text = engine::TypeReferenceMarkdown();
    if (path == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    std::ofstream out(path, std::ios::trunc);
    out << text;
    if (!out.flush()) {
        PrintError(path + ": the type reference could not be written");
        return ExitBadOptions;
    }
    return 0;
}

int Run(const Options& options) {
    bool headless = options.headless;
    std::string noDisplay;
    if (!headless && !Platform::HasDisplay(noDisplay)) {
        engine::Log::Write("No display found: running headless. (" + noDisplay + ")");
        headless = true;
    }
    // The installation's assets (beside the executable's folder, or the package's) unless named.
    if (!options.assets.empty())
        engine::ResourceStore::SetRoot(options.assets);
    const std::filesystem::path assets = engine::ResourceStore::Root();
    const uint32_t seed =
        options.seed ? *options.seed
                     : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::InitState(seed);
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();

    std::filesystem::path dataFolder;
    try {
        dataFolder = engine::DataFolder::Resolve(Platform::DataFolder(options.saveDir));
    } catch (const std::runtime_error& error) {
        // A --save-dir that cannot be made is a bad option; no folder from the environment is another
        // failure.
        PrintError(error.what());
        return options.saveDir.empty() ? 1 : ExitBadOptions;
    }
    engine::SavedSettings::Open(dataFolder);
    // A headless run opens no sound device at all; a windowed one opens it at its first sound.
    engine::Audio::AllowDevice(!headless);
    GameSound::RestoreMute();
    GameSound::Prepare();
    engine::Analytics::Shared().Open(dataFolder);

    engine::EngineContext::Options setup;
    setup.graphics =
        headless ? engine::EngineContext::Graphics::Headless : engine::EngineContext::Graphics::Window;
    setup.width = options.width;
    setup.height = options.height;
    setup.assets = assets;
    std::unique_ptr<engine::EngineContext> context;
    try {
        context = std::make_unique<engine::EngineContext>(setup);
    } catch (const engine::SceneError& error) {
        PrintError(error.what());
        return ExitBadData;
    }
    engine::Engine& engine = context->GetEngine();
    engine.SetEditMode(options.edit);
    engine::InputSystem& input = *context->Input();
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
    engine::RenderSystem& renderer = *context->Renderer();
    engine::PhysicsSystem& physics = *context->Physics();
    engine::SceneManager& scenes = *context->Scenes();

    renderer.SetGizmos(options.gizmos);
    if (options.screenshotEvery > 0) {
        renderer.SetScreenshotEvery(options.screenshotEvery, options.screenshotDir);
    }
    if (!options.screenshot.empty() && !headless)
        renderer.KeepLastFrame(true);

    try {
        // A player in a window starts at the title; a headless run (CI, screenshots) and the bot
        // start in the runner level, which is what they are there to look at.
        int index = !options.scene.empty()         ? scenes.ResolveScene(options.scene)
                    : headless || options.autoplay ? RunnerLevel
                                                   : TitleScene;
        scenes.LoadNow(index);
    } catch (const engine::SceneError& error) {
        PrintError(error.what());
        return ExitBadData;
    }

    std::unique_ptr<engine::InputRecorder> recorder;
    if (!options.recordFile.empty()) {
        try {
            recorder = engine::InputRecorder::Open(options.recordFile);
        } catch (const std::runtime_error& error) {
            PrintError(error.what());
            return ExitBadOptions;
        }
        recorder->Comment(ReplayNote(options, engine.ActiveScene().BuildIndex(), seed));
        input.Record(recorder.get());
    }

    std::unique_ptr<game::Autoplayer> bot;
    if (options.autoplay) {
        bot = game::Autoplayer::ForScene(engine.ActiveScene().Name(), input);
        if (!bot)
            engine::Log::Write("--autoplay: no bot plays the scene '" + engine.ActiveScene().Name() +
                               "'; it runs without one.");
    }
    std::unique_ptr<ContactSheet> sheet;
    if (!options.contactSheet.empty()) {
        if (headless) {
            sheet = std::make_unique<ContactSheet>(
                options.screenshotEvery > 0 ? options.screenshotEvery : ContactSheetDefaultEvery,
                ContactSheetColumns, ContactSheetShrink);
        } else {
            engine::Log::Write(
                "--contact-sheet: only a headless run can read its frames back; none written.");
        }
    }
    engine::GraphicsContext& graphics = *context->Gpu();

    float fixedDt = options.dt.value_or(1.0f / 60.0f);
    // Headless, a bot plays until it has answered the result panel, unless the frames are counted.
    bool untilBotFinishes = bot && headless && options.frames < 0;
    // Headless, a recording replays all of its frames and no more.
    const bool replay = headless && input.ScriptFrameCount() > 0;
    int frames = options.frames >= 0 ? options.frames
                 : untilBotFinishes  ? static_cast<int>(AutoplayLongestRunSeconds / fixedDt)
                 : replay            ? static_cast<int>(input.ScriptFrameCount())
                 : headless          ? HeadlessDefaultFrames
                                     : -1;
    bool fixed = headless || options.dt.has_value();
    FrameStatistics statistics(frames);
    // Edit mode reloads the scene when its files are saved; the watch runs on wall-clock time.
    std::unique_ptr<engine::SceneHotReload> hotReload;
    if (options.edit)
        hotReload = std::make_unique<engine::SceneHotReload>(scenes);
    const auto started = std::chrono::steady_clock::now();
    platform.MeasureFrameTime();
    for (int frame = 0; frames < 0 || frame < frames; ++frame) {
        if (!platform.PumpEvents())
            break;
        bool paused = engine::RunState::Paused();
        float dt = platform.MeasureFrameTime();
        if (engine::UiSystem* ui = context->Ui()) {
            const glm::vec4 screen(0.0f, 0.0f, engine::Screen::Width(), engine::Screen::Height());
            const glm::vec4 insets(0.0f, options.safeBottom, 0.0f, -(options.safeTop + options.safeBottom));
            ui->SetSafeArea(options.safeTop + options.safeBottom > 0 ? screen + insets : platform.SafeArea());
        }
        if (hotReload)
            hotReload->Update(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (bot)
            bot->Act();  // outside the measured frame: the bot is the player, not the game
        if (paused) {
            engine.Frame(0.0f);  // asleep it does nothing; paused by the player it only takes taps
            statistics.CountPaused();
        } else {
            // A recording that plays runs each frame for the time it took when it was recorded.
            const float frameTime = input.ScriptFrameTime().value_or(fixed ? fixedDt : dt);
            statistics.Record(MeasureFrame(engine, physics, frameTime, frame));
            if (sheet)
                sheet->AfterFrame(engine::Time::FrameCount(), graphics);
        }
        if (input.QuitRequested() || engine::RunState::QuitRequested())
            break;
        if (untilBotFinishes && bot->Finished())
            break;
        if (engine::RunState::Paused() || engine::RunState::Still())
            platform.SleepUntilEvent();
        else if (engine::RunState::Waiting())
            platform.WaitForEvents(1.0 / WaitingFrameRate - platform.SinceFrameStart());
        else
            platform.PaceFrame(engine::Time::TargetFrameRate());
    }
    input.Record(nullptr);
    if (untilBotFinishes && !bot->Finished())
        engine::Log::Write("--autoplay: the run had not reached its result after " + std::to_string(frames) +
                           " frames.");

    if (!options.screenshot.empty())
        renderer.SaveScreenshot(options.screenshot);
    if (!options.dumpFile.empty()) {
        std::ofstream out(options.dumpFile);
        out << engine::StateDump::Of(engine.ActiveScene()).dump(2) << "\n";
        if (!out) {
            engine::Log::Write(options.dumpFile + ": the state dump could not be written");
            return ExitBadData;
        }
    }
    if (sheet) {
        sheet->AddLast(engine::Time::FrameCount(), graphics);
        sheet->Write(options.contactSheet);
    }
    if (options.stats) {
        // A bot's run is measured from its first press to the result (or to the last frame without
        // one), and the result's show from there to the bot's answer.
        std::vector<FrameStatistics::Range> ranges;
        if (bot) {
            game::Autoplayer::Span run = bot->FirstRun();
            long long now = static_cast<long long>(engine::Time::FrameCount());
            ranges.push_back({"play", run.firstPress, run.result >= 0 ? run.result : now});
            if (run.result >= 0)
                ranges.push_back({"result", run.result, run.answered >= 0 ? run.answered : now});
        }
        statistics.SetPacing(Platform::PacingName(platform.CurrentPacing()));
        std::cout << statistics.Summary(ranges) << std::endl;
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    // On the desktop nothing of SDL's stands in front of main (SDL2main is empty there), so the program
    // says it is ready itself.
    SDL_SetMainReady();
    AllocatorTuning::Apply();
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
    if (!options.describeTypes.empty())
        return DescribeTypes(options.describeTypes);
    try {
        options.PrepareOutputFolders();
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "game: %s\n", error.what());
        return ExitBadOptions;
    }
    try {
        return Run(options);
    } catch (const engine::ShaderError& error) {
        // A shader that does not compile is bad data, found when the scene's programs are prepared.
        PrintError(std::string("game: ") + error.what());
        return ExitBadData;
    } catch (const std::exception& error) {
        PrintError(std::string("game: ") + error.what());
        return 1;
    }
}
