/*
 * Turns one set of options into one exit status. Any exception that leaves the steps of Run ends
 * up as a logged line and a status, and by then the application object is already destroyed,
 * because unwinding comes before the handler's body.
 */
#include "app/Application.h"

#include <exception>
#include <string>

#include "app/ContactSheet.h"
#include "app/ExitStatus.h"
#include "app/Platform.h"
#include "engine/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputSystem.h"
#include "engine/render/ShaderError.h"
#include "engine/scene/SceneHotReload.h"
#include "engine/services/Analytics.h"
#include "engine/services/SettingsStore.h"
#include "game/autoplay/Autoplayer.h"

int Application::Run(const Options& options) {
    try {
        Application application(options);
        // A set-up that fails ends the run here, before any frame and without Finish's outputs.
        if (const int status = application.SetUp(); status != ExitStatus::Success)
            return status;
        application.Loop();
        return application.Finish();
    } catch (const engine::ShaderError& error) {
        // A shader that does not compile is bad data, found when the scene's programs are prepared.
        engine::Log::Write(engine::Log::Visible(std::string("game: ") + error.what()));
        return ExitStatus::BadData;
    } catch (const std::exception& error) {
        engine::Log::Write(engine::Log::Visible(std::string("game: ") + error.what()));
        return ExitStatus::Failure;
    }
}

Application::Application(const Options& options) : options_(options) {}

// Members go in reverse order of declaration, so recorder_ dies before context_, and the input
// would be left with a pointer to it. Loop detaches it too, but not when a frame throws. Both
// pointers are tested because set-up may have stopped before making them.
Application::~Application() {
    // The recording goes before the input that writes into it.
    if (recorder_ && context_ && context_->Input() != nullptr)
        context_->Input()->Record(nullptr);
}
