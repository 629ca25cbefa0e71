#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "app/FrameMeter.h"
#include "app/Options.h"

namespace engine {
class Analytics;
class EngineContext;
class InputRecorder;
class SceneHotReload;
class SettingsStore;
}  // namespace engine
namespace game {
class Autoplayer;
}
class ContactSheet;
class FrameStatistics;
class Platform;

/// One run of the game, in three steps:
/// - SetUp (ApplicationSetUp.cpp): what the options leave to the machine (a window or headless, the
///   seed), the services (save folder, settings, sound, analytics), the engine context, the input
///   script and the recording, the platform's events, the first scene, the bot and the outputs;
/// - Loop (ApplicationLoop.cpp): the frames, each paced by the platform, until the frame count, a quit,
///   the window closing or the bot's answer to the result panel;
/// - Finish (ApplicationFinish.cpp): the screenshot, the state dump, the contact sheet, the statistics.
/// Main thread only; one application runs at a time (it owns the one engine context).
class Application {
public:
    /// SetUp, Loop and Finish; the exit status (app/ExitStatus.h). A shader that does not compile is bad
    /// data, any other failure status 1: both are logged as "game: " and the message.
    static int Run(const Options& options);

    explicit Application(const Options& options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Everything before the first frame. Logs why a run cannot start and returns its exit status, or
    /// ExitStatus::Success to go on.
    int SetUp();
    void Loop();
    /// The outputs of the run; the exit status.
    int Finish();

private:
    // The steps of SetUp, in order; each throws ExitError when the run cannot start.
    void ChooseDisplay();
    void OpenServices();
    void MakeContext();
    void PlayInputScript();
    void StartPlatform();
    void LoadFirstScene();
    void StartRecording();
    void StartBot();
    void PrepareOutputs();
    void PlanFrames();

    /// One frame of the loop, after the platform's events; false when the run ends with it.
    bool Step(int frame);

    Options options_;
    bool headless_ = false;
    uint32_t seed_ = 0;
    float fixedDt_ = 1.0f / 60.0f;
    bool fixed_ = false;  // frames take fixedDt_ rather than the wall-clock time
    // Headless, a bot plays until it has answered the result panel, unless the frames are counted.
    bool untilBotFinishes_ = false;
    int frames_ = -1;  // -1: until a quit
    std::chrono::steady_clock::time_point started_;
    FrameMeter meter_;

    // In the order of making; they go in reverse.
    // Declared before the context, so that they outlive it.
    std::unique_ptr<engine::SettingsStore> settings_;
    std::unique_ptr<engine::Analytics> analytics_;
    std::unique_ptr<engine::EngineContext> context_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<engine::InputRecorder> recorder_;
    std::unique_ptr<game::Autoplayer> bot_;
    std::unique_ptr<ContactSheet> sheet_;
    std::unique_ptr<FrameStatistics> statistics_;
    std::unique_ptr<engine::SceneHotReload> hotReload_;  // edit mode only
};
