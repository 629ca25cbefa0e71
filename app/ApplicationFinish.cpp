// Application::Finish: what a run leaves behind.
#include <fstream>
#include <iostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Application.h"
#include "app/ContactSheet.h"
#include "app/ExitStatus.h"
#include "app/FrameStatistics.h"
#include "app/Platform.h"
#include "engine/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/StateDump.h"
#include "game/autoplay/Autoplayer.h"

int Application::Finish() {
    if (!options_.screenshot.empty())
        context_->Renderer()->SaveScreenshot(options_.screenshot);
    if (!options_.dumpFile.empty()) {
        std::ofstream out(options_.dumpFile);
        out << engine::StateDump::Of(context_->GetEngine().ActiveScene()).dump(2) << "\n";
        if (!out) {
            engine::Log::Write(options_.dumpFile + ": the state dump could not be written");
            return ExitStatus::BadData;
        }
    }
    if (sheet_) {
        sheet_->AddLast(engine::Time::FrameCount(), *context_->Gpu());
        sheet_->Write(options_.contactSheet);
    }
    if (options_.stats) {
        // A bot's run is measured from its first press to the result (or to the last frame without
        // one), and the result's show from there to the bot's answer.
        std::vector<FrameStatistics::Range> ranges;
        if (bot_) {
            const game::Autoplayer::Span run = bot_->FirstRun();
            const auto now = static_cast<long long>(engine::Time::FrameCount());
            ranges.push_back({"play", run.firstPress, run.result >= 0 ? run.result : now});
            if (run.result >= 0)
                ranges.push_back({"result", run.result, run.answered >= 0 ? run.answered : now});
        }
        statistics_->SetPacing(Platform::PacingName(platform_->CurrentPacing()));
        std::cout << statistics_->Summary(ranges) << std::endl;
    }
    return ExitStatus::Success;
}
