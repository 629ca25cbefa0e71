#include "app/Platform.h"

#include <SDL.h>

#if defined(__ANDROID__)
#include <jni.h>
#elif !defined(_WIN32)
#include <pwd.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"
#include "engine/services/DataFolder.h"

namespace {

using engine::RunState;

/// The window's insets in pixels (left, top, right, bottom) as Android last reported them: written on
/// the activity's thread (GameActivity's insets listener), read on the game's.
std::atomic<int> safeInsets[4] = {0, 0, 0, 0};

constexpr int DefaultFrameRate = 60;
/// Frames in a row that must come back early before vsync is judged not to wait.
constexpr int EarlyFramesToGiveUpVsync = 30;

/// Whether the event is one that a sleeping loop wakes for: a plain mouse move over the window is not.
bool Wakes(const SDL_Event& event) {
    // Motion with a button held is a drag and does wake the loop.
    return event.type != SDL_MOUSEMOTION || event.motion.state != 0;
}

/// A press in a window that has lost the keyboard focus: the player is there, so the game wakes, and
/// the window asks for the keys back (a desktop with no window manager gives it no focus on a click).
void TakeFocusOnPress() {
    if (!RunState::PausedBy(RunState::Reason::Unfocused))
        return;
    RunState::PressedInWindow();
    if (SDL_Window* window = SDL_GL_GetCurrentWindow())
        SDL_SetWindowInputFocus(window);
}

// Each pause reason has its own events to set and clear it, so showing a window clears Hidden but
// leaves Unfocused as it was.
void HandleWindowEvent(const SDL_WindowEvent& window) {
    switch (window.event) {
        case SDL_WINDOWEVENT_HIDDEN:
            RunState::SetPaused(RunState::Reason::Hidden, true);
            break;
        case SDL_WINDOWEVENT_SHOWN:
            RunState::SetPaused(RunState::Reason::Hidden, false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            RunState::SetPaused(RunState::Reason::Minimised, true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        // A minimised window can come back maximised, so both events end that reason.
        case SDL_WINDOWEVENT_MAXIMIZED:
            RunState::SetPaused(RunState::Reason::Minimised, false);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            RunState::SetPaused(RunState::Reason::Unfocused, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            RunState::SetPaused(RunState::Reason::Unfocused, false);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            RunState::RequestRedraw();
            break;
        default:
            break;
    }
}

}  // namespace

struct Platform::State {
    engine::SdlInput sdl;
    bool headless;
    bool sdlStarted = false;
    Pacing pacing = Pacing::Unpaced;
    double refreshSeconds = 1.0 / DefaultFrameRate;
    int earlyFrames = 0;
    int safeTop = 0;
    int safeBottom = 0;
    // Must be declared before `frameStart`, whose initial value is read from it.
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point frameStart = last;

    State(engine::InputSystem& input, bool isHeadless) : sdl(input), headless(isHeadless) {}
};

bool Platform::HasDisplay(std::string& why) {
    // The window context starts video again for itself; this only asks whether it can.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        return false;
    }
    // SDL falls back on drivers that draw where nobody sees it: those are no display.
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    bool any = SDL_GetNumVideoDisplays() > 0;
    if (driver == "offscreen" || driver == "dummy") {
        why = "SDL's only video driver is \"" + driver + "\", which shows nothing";
        any = false;
    } else if (!any) {
        why = "SDL's video driver \"" + driver + "\" sees no display";
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return any;
}

std::filesystem::path Platform::DataFolder(const std::filesystem::path& saveDir) {
#if defined(__ANDROID__)
    const std::filesystem::path earlier;
#else
    const std::filesystem::path earlier =
        engine::DataFolder::Locate({}, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
#endif
    return engine::DataFolder::Choose(saveDir, earlier, [] {
        char* pref = SDL_GetPrefPath("", std::string(engine::DataFolder::AppFolderName).c_str());
#if !defined(__ANDROID__) && !defined(_WIN32)
        if (pref == nullptr && std::getenv("HOME") == nullptr && std::getenv("XDG_DATA_HOME") == nullptr) {
            // SDL finds the home in the environment alone; a desktop started without one (a
            // service, env -i) still has a home in the password database.
            if (const passwd* user = ::getpwuid(::getuid());
                user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/') {
                ::setenv("HOME", user->pw_dir, 0);
                pref = SDL_GetPrefPath("", std::string(engine::DataFolder::AppFolderName).c_str());
            }
        }
#endif
        if (pref == nullptr)
            return std::filesystem::path();
        std::filesystem::path folder(pref);
        SDL_free(pref);
        return folder.has_filename() ? folder : folder.parent_path();
    });
}

Platform::Platform(engine::InputSystem& input, bool headless)
    : state_(std::make_unique<State>(input, headless)) {}

Platform::~Platform() {
    // SDL counts how often a subsystem was started, so this gives back only what StartEvents took,
    // and nothing if it failed or was not called.
    if (state_->sdlStarted)
        SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

void Platform::StartEvents() {
    // A phone's back key reaches the game (it leaves a level, or ends the game on the title) instead
    // of closing the activity behind its back.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        throw std::runtime_error(std::string("SDL could not start: ") + SDL_GetError());
    }
    state_->sdlStarted = true;
    state_->pacing = SDL_GL_GetSwapInterval() != 0 ? Pacing::Vsync : Pacing::Sleep;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        state_->refreshSeconds = 1.0 / mode.refresh_rate;
}

bool Platform::PumpEvents() {
    if (!state_->sdlStarted)
        return true;
    SDL_Event event;
    bool open = true;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                HandleWindowEvent(event.window);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                RunState::SetPaused(RunState::Reason::Background, true);
                break;
            case SDL_APP_WILLENTERFOREGROUND:
            case SDL_APP_DIDENTERFOREGROUND:
                RunState::SetPaused(RunState::Reason::Background, false);
                break;
            // A release too: after a release that the window never saw, SDL drops the next press
            // (it still counts the button down) and reports only its release.
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
                TakeFocusOnPress();
                break;
            default:
                break;
        }
        state_->sdl.HandleEvent(event);
    }
    return open;
}

void Platform::SleepUntilEvent() {
    if (!state_->sdlStarted)
        return;
    SDL_Event event;
    for (;;) {
        // Passing null leaves the event in the queue, where PumpEvents finds it after waking. A
        // failed wait ends the loop instead of spinning in it.
        if (SDL_WaitEvent(nullptr) == 0)
            break;
        // Plain mouse moves are handed on, but do not end the sleep.
        if (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0 || Wakes(event))
            break;
        SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        state_->sdl.HandleEvent(event);
    }
    // Restarts the clock so that the pause does not show up as one long frame.
    state_->last = std::chrono::steady_clock::now();
    state_->frameStart = state_->last;
}

// The event that ends the wait stays queued for PumpEvents.
void Platform::WaitForEvents(double seconds) {
    if (!state_->sdlStarted || seconds <= 0.0)
        return;
    // Rounded up, so that the wait does not end just short of the frame and spin.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(seconds * 1000.0) + 1);
}

float Platform::MeasureFrameTime() {
    auto now = std::chrono::steady_clock::now();
    float seconds = std::chrono::duration<float>(now - state_->last).count();
    state_->last = now;
    state_->frameStart = now;
    // A frame after a stall (a breakpoint, a dragged window) counts as a tenth of a second at most.
    return seconds > 0.1f ? 0.1f : seconds;
}

double Platform::SinceFrameStart() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - state_->frameStart).count();
}

void Platform::PaceFrame(int targetFrameRate) {
    if (state_->headless)
        return;
    State& state = *state_;
    if (state.pacing == Pacing::Vsync) {
        state.earlyFrames = SinceFrameStart() < 0.5 * state.refreshSeconds ? state.earlyFrames + 1 : 0;
        if (state.earlyFrames < EarlyFramesToGiveUpVsync)
            return;
        state.pacing = Pacing::Sleep;
        engine::Log::Write("The swap does not wait for the display: frames are paced by sleeping.");
    }
    int rate = targetFrameRate > 0 ? targetFrameRate : DefaultFrameRate;
    auto frame = std::chrono::duration<double>(1.0 / rate);
    auto end = state.frameStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
    std::this_thread::sleep_until(end);
}

Platform::Pacing Platform::CurrentPacing() const {
    return state_->headless ? Pacing::Unpaced : state_->pacing;
}

const char* Platform::PacingName(Pacing pacing) {
    switch (pacing) {
        case Pacing::Vsync:
            return "vsync";
        case Pacing::Sleep:
            return "sleep";
        case Pacing::Unpaced:
            // Leaves the switch for the shared return below, which also covers a value outside the
            // enumeration.
            break;
    }
    return "unpaced";
}

void Platform::SetSafeInsets(int top, int bottom) {
    state_->safeTop = top;
    state_->safeBottom = bottom;
}

glm::vec4 Platform::SafeArea() const {
    const int width = engine::Screen::Width();
    const int height = engine::Screen::Height();
    // --safe-insets stands in for a phone's notch and gesture bar; else the platform's own insets
    // (Android's are in the window's pixels, as the drawable size is).
    if (state_->safeTop > 0 || state_->safeBottom > 0)
        return engine::Screen::SafeAreaWithin(width, height, 0, state_->safeTop, 0, state_->safeBottom);
    if (state_->headless)
        return glm::vec4(0.0f);
    return engine::Screen::SafeAreaWithin(width, height, safeInsets[0], safeInsets[1], safeInsets[2],
                                          safeInsets[3]);
}

void Platform::AwaitNextFrame(int targetFrameRate) {
    if (RunState::Paused() || RunState::Still())
        SleepUntilEvent();
    else if (RunState::Waiting())
        WaitForEvents(1.0 / WaitingFrameRate - SinceFrameStart());
    else
        PaceFrame(targetFrameRate);
}

#if defined(__ANDROID__)
// GameActivity.nativeSetSafeInsets: the cutout's safe insets and the system bars' and gestures', each
// side's largest, whenever the window's insets change.
extern "C" JNIEXPORT void JNICALL Java_org_fuserunner_game_GameActivity_nativeSetSafeInsets(
    JNIEnv*, jclass, jint left, jint top, jint right, jint bottom) {
    safeInsets[0] = left;
    safeInsets[1] = top;
    safeInsets[2] = right;
    safeInsets[3] = bottom;
}
#endif
