#include "app/Platform.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"

struct Platform::State {
    engine::SdlInput sdl;
    bool headless;
    bool sdlStarted = false;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point frameStart = last;

    State(engine::InputSystem& input, bool isHeadless) : sdl(input), headless(isHeadless) {}
};

bool Platform::HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

Platform::Platform(engine::InputSystem& input, bool headless)
    : state_(std::make_unique<State>(input, headless)) {}

Platform::~Platform() {
    if (state_->sdlStarted)
        SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

void Platform::StartEvents() {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        throw std::runtime_error(std::string("SDL could not start: ") + SDL_GetError());
    }
    state_->sdlStarted = true;
}

bool Platform::PumpEvents() {
    if (!state_->sdlStarted)
        return true;
    SDL_Event event;
    bool open = true;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT)
            open = false;
        state_->sdl.HandleEvent(event);
    }
    return open;
}

float Platform::MeasureFrameTime() {
    auto now = std::chrono::steady_clock::now();
    float seconds = std::chrono::duration<float>(now - state_->last).count();
    state_->last = now;
    state_->frameStart = now;
    // A frame after a stall (a breakpoint, a dragged window) counts as a tenth of a second at most.
    return seconds > 0.1f ? 0.1f : seconds;
}

void Platform::PaceFrame(int targetFrameRate) {
    if (state_->headless || targetFrameRate <= 0)
        return;
    auto frame = std::chrono::duration<double>(1.0 / targetFrameRate);
    auto end = state_->frameStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
    std::this_thread::sleep_until(end);
}

glm::vec4 Platform::SafeArea() const {
    return glm::vec4(0.0f);
}
