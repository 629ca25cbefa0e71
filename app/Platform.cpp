/*
 * Connects SDL's events and the clock to the rest of the program. StartEvents must succeed before
 * events are handled; until then the event functions return at once, which is also how a headless
 * run passes through them. Each event goes to the input code, and those about the window or the
 * background also set or clear pause reasons in RunState. Timing hangs on one stored instant, the
 * start of the frame, which MeasureFrameTime sets and PaceFrame counts from.
 */
#include "app/Platform.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "engine/core/RunState.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"

namespace {

using engine::RunState;

constexpr int DefaultFrameRate = 60;
/// Frames in a row that must come back early before vsync is judged not to wait.
constexpr int EarlyFramesToGiveUpVsync = 30;

/// Whether the event is one that a sleeping loop wakes for: a plain mouse move over the window is not.
bool Wakes(const SDL_Event& event) {
    // Motion with a button held is a drag and does wake the loop.
    return event.type != SDL_MOUSEMOTION || event.motion.state != 0;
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
    // Must be declared before `frameStart`, whose initial value is read from it.
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point frameStart = last;

    State(engine::InputSystem& input, bool isHeadless) : sdl(input), headless(isHeadless) {}
};

bool Platform::HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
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
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        throw std::runtime_error(std::string("SDL could not start: ") + SDL_GetError());
    }
    state_->sdlStarted = true;
    // Any interval other than 0 counts as vsync, including -1 for adaptive sync. PaceFrame tests
    // later whether the swap really waits.
    state_->pacing = SDL_GL_GetSwapInterval() != 0 ? Pacing::Vsync : Pacing::Sleep;
    SDL_DisplayMode mode;
    // SDL reports a rate of 0 when it is unknown; the default of 1/60 second then stays.
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        state_->refreshSeconds = 1.0 / mode.refresh_rate;
}

bool Platform::PumpEvents() {
    if (!state_->sdlStarted)
        return true;
    SDL_Event event;
    // A flag rather than an early return, so that the queue is still emptied and the closing event
    // also reaches the input code.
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
        // At 60 Hz a refresh lasts 16.7 ms, so a frame that is back within 8.3 ms counts as early.
        // One slower frame sets the count back to 0, so only an unbroken row leads to the switch.
        state.earlyFrames = SinceFrameStart() < 0.5 * state.refreshSeconds ? state.earlyFrames + 1 : 0;
        if (state.earlyFrames < EarlyFramesToGiveUpVsync)
            return;
        // This function does not switch back, so the message is not repeated each frame. The
        // current frame is already paced by the sleep below.
        state.pacing = Pacing::Sleep;
        std::fprintf(stderr, "The swap does not wait for the display: frames are paced by sleeping.\n");
    }
    int rate = targetFrameRate > 0 ? targetFrameRate : DefaultFrameRate;
    auto frame = std::chrono::duration<double>(1.0 / rate);
    // Counted from the start of the frame, not from now: at 30 frames a second, after 10 ms of
    // work, about 23 ms are slept. If the frame has overrun, the moment has passed and the call
    // returns without delay.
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

glm::vec4 Platform::SafeArea() const {
    return glm::vec4(0.0f);
}
