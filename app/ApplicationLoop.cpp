// Application::Loop: the frames of a run.
#include <chrono>
#include <string>

#include "app/Application.h"
#include "app/ContactSheet.h"
#include "app/FrameStatistics.h"
#include "app/Platform.h"
#include "engine/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneHotReload.h"
#include "engine/ui/UiSystem.h"
#include "game/autoplay/Autoplayer.h"

void Application::Loop() {
    started_ = std::chrono::steady_clock::now();
    platform_->MeasureFrameTime();
    for (int frame = 0; frames_ < 0 || frame < frames_; ++frame) {
        if (!platform_->PumpEvents() || !Step(frame))
            break;
        platform_->AwaitNextFrame(engine::Time::TargetFrameRate());
    }
    context_->Input()->Record(nullptr);
    if (untilBotFinishes_ && !bot_->Finished())
        engine::Log::Write("--autoplay: the run had not reached its result after " + std::to_string(frames_) +
                           " frames.");
}

bool Application::Step(int frame) {
    engine::Engine& engine = context_->GetEngine();
    engine::InputSystem& input = *context_->Input();
    const bool paused = engine::RunState::Paused();
    const float dt = platform_->MeasureFrameTime();
    if (engine::UiSystem* ui = context_->Ui())
        ui->SetSafeArea(platform_->SafeArea());
    if (hotReload_)
        hotReload_->Update(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count());
    if (bot_)
        bot_->Act();  // outside the measured frame: the bot is the player, not the game
    if (paused) {
        engine.Frame(0.0f);  // asleep it does nothing; paused by the player it only takes taps
        statistics_->CountPaused();
    } else {
        // A recording that plays runs each frame for the time it took when it was recorded.
        const float frameTime = input.ScriptFrameTime().value_or(fixed_ ? fixedDt_ : dt);
        statistics_->Record(meter_.Measure(engine, *context_->Physics(), frameTime, frame));
        if (sheet_)
            sheet_->AfterFrame(engine::Time::FrameCount(), *context_->Gpu());
    }
    if (input.QuitRequested() || engine::RunState::QuitRequested())
        return false;
    return !(untilBotFinishes_ && bot_->Finished());
}
