// Application::SetUp: everything a run needs before its first frame.
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/Application.h"
#include "app/ContactSheet.h"
#include "app/ExitStatus.h"
#include "app/FrameStatistics.h"
#include "app/Platform.h"
#include "engine/EngineContext.h"
#include "engine/EngineTypes.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptError.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneHotReload.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/services/DataFolder.h"
#include "engine/services/ResourceStore.h"
#include "engine/services/SettingsStore.h"
#include "game/GameRegistry.h"
#include "game/autoplay/Autoplayer.h"
#include "game/sound/GameSound.h"

namespace {

constexpr int TitleScene = 0;
constexpr int RunnerLevel = 1;
constexpr int HeadlessDefaultFrames = 600;
// A headless autoplayed run stops when the bot has answered the result panel, or after this long.
constexpr float AutoplayLongestRunSeconds = 120.0f;
constexpr int ContactSheetDefaultEvery = 30;
constexpr int ContactSheetColumns = 8;
constexpr int ContactSheetShrink = 6;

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

}  // namespace

int Application::SetUp() {
    try {
        ChooseDisplay();
        OpenServices();
        MakeContext();
        PlayInputScript();
        StartPlatform();
        LoadFirstScene();
        StartRecording();
        StartBot();
        PrepareOutputs();
        PlanFrames();
    } catch (const ExitError& error) {
        // Messages may quote data that holds NUL or control bytes: shown as escapes, so that the line
        // is neither cut short nor garbles the terminal.
        engine::Log::Write(engine::Log::Visible(error.what()));
        return error.Status();
    }
    return ExitStatus::Success;
}

void Application::ChooseDisplay() {
    headless_ = options_.headless;
    std::string noDisplay;
    if (!headless_ && !Platform::HasDisplay(noDisplay)) {
        engine::Log::Write("No display found: running headless. (" + noDisplay + ")");
        headless_ = true;
    }
    seed_ = options_.seed
                ? *options_.seed
                : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

void Application::OpenServices() {
    // The installation's assets (beside the executable's folder, or the package's) unless named.
    if (!options_.assets.empty())
        engine::ResourceStore::SetRoot(options_.assets);
    engine::Random::InitState(seed_);
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();

    std::filesystem::path dataFolder;
    try {
        dataFolder = engine::DataFolder::Resolve(Platform::DataFolder(options_.saveDir));
    } catch (const std::runtime_error& error) {
        // A --save-dir that cannot be made is a bad option; no folder from the environment is another
        // failure.
        throw ExitError(options_.saveDir.empty() ? ExitStatus::Failure : ExitStatus::BadOptions,
                        error.what());
    }
    // The services over the data folder are the application's, handed to the engine context; they
    // outlive it, since the scene's destroy steps may still save.
    settings_ = std::make_unique<engine::SettingsStore>(dataFolder);
    analytics_ = std::make_unique<engine::Analytics>();
    analytics_->Open(dataFolder);
    // A headless run opens no sound device at all; a windowed one opens it at its first sound.
    engine::Audio::AllowDevice(!headless_);
    game::GameSound::Prepare();
}

void Application::MakeContext() {
    engine::EngineContext::Options setup;
    setup.settings = settings_.get();
    setup.analytics = analytics_.get();
    setup.graphics =
        headless_ ? engine::EngineContext::Graphics::Headless : engine::EngineContext::Graphics::Window;
    setup.width = options_.width;
    setup.height = options_.height;
    setup.assets = engine::ResourceStore::Root();
    try {
        context_ = std::make_unique<engine::EngineContext>(setup);
    } catch (const engine::SceneError& error) {
        throw ExitError(ExitStatus::BadData, error.what());
    }
    // The saved mute is read through the context's settings.
    game::GameSound::RestoreMute();
    context_->GetEngine().SetEditMode(options_.edit);
}

void Application::PlayInputScript() {
    if (options_.inputScript.empty())
        return;
    try {
        context_->Input()->Play(engine::InputScript::Load(options_.inputScript));
    } catch (const engine::InputScriptError& error) {
        throw ExitError(ExitStatus::BadData, error.what());
    }
}

void Application::StartPlatform() {
    platform_ = std::make_unique<Platform>(*context_->Input(), headless_);
    if (!headless_)
        platform_->StartEvents();
    platform_->SetSafeInsets(options_.safeTop, options_.safeBottom);
    engine::RenderSystem& renderer = *context_->Renderer();
    renderer.SetGizmos(options_.gizmos);
    if (options_.screenshotEvery > 0)
        renderer.SetScreenshotEvery(options_.screenshotEvery, options_.screenshotDir);
    if (!options_.screenshot.empty() && !headless_)
        renderer.KeepLastFrame(true);
}

void Application::LoadFirstScene() {
    engine::SceneManager& scenes = *context_->Scenes();
    // Edit mode reloads the scene when its files are saved; the watch runs on wall-clock time. It is
    // there before the load, so that a shader that does not compile while the scene loads is shown too.
    if (options_.edit)
        hotReload_ = std::make_unique<engine::SceneHotReload>(scenes);
    try {
        // A player in a window starts at the title; a headless run (CI, screenshots) and the bot
        // start in the runner level, which is what they are there to look at.
        const int index = !options_.scene.empty()          ? scenes.ResolveScene(options_.scene)
                          : headless_ || options_.autoplay ? RunnerLevel
                                                           : TitleScene;
        scenes.LoadNow(index);
    } catch (const engine::SceneError& error) {
        throw ExitError(ExitStatus::BadData, error.what());
    }
}

void Application::StartRecording() {
    if (options_.recordFile.empty())
        return;
    try {
        recorder_ = engine::InputRecorder::Open(options_.recordFile);
    } catch (const std::runtime_error& error) {
        throw ExitError(ExitStatus::BadOptions, error.what());
    }
    recorder_->Comment(ReplayNote(options_, context_->GetEngine().ActiveScene().BuildIndex(), seed_));
    context_->Input()->Record(recorder_.get());
}

void Application::StartBot() {
    if (!options_.autoplay)
        return;
    const engine::Scene& scene = context_->GetEngine().ActiveScene();
    bot_ = game::Autoplayer::ForScene(scene.Name(), context_->GetEngine(), *context_->Input());
    if (!bot_)
        engine::Log::Write("--autoplay: no bot plays the scene '" + scene.Name() + "'; it runs without one.");
}

void Application::PrepareOutputs() {
    if (options_.contactSheet.empty())
        return;
    if (headless_) {
        sheet_ = std::make_unique<ContactSheet>(
            options_.screenshotEvery > 0 ? options_.screenshotEvery : ContactSheetDefaultEvery,
            ContactSheetColumns, ContactSheetShrink);
    } else {
        engine::Log::Write("--contact-sheet: only a headless run can read its frames back; none written.");
    }
}

void Application::PlanFrames() {
    engine::InputSystem& input = *context_->Input();
    fixedDt_ = options_.dt.value_or(1.0f / 60.0f);
    untilBotFinishes_ = bot_ && headless_ && options_.frames < 0;
    // Headless, a recording replays all of its frames and no more.
    const bool replay = headless_ && input.ScriptFrameCount() > 0;
    frames_ = options_.frames >= 0 ? options_.frames
              : untilBotFinishes_  ? static_cast<int>(AutoplayLongestRunSeconds / fixedDt_)
              : replay             ? static_cast<int>(input.ScriptFrameCount())
              : headless_          ? HeadlessDefaultFrames
                                   : -1;
    fixed_ = headless_ || options_.dt.has_value();
    statistics_ = std::make_unique<FrameStatistics>(frames_);
}
