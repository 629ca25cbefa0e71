/*
 * Gives access to the clock of the current EngineContext, or to a static spare while there is
 * none, so the getters can be called at any time.
 */
#include "engine/core/Time.h"

#include "engine/EngineContext.h"
#include "engine/core/Engine.h"
#include "engine/core/detail/Clock.h"

namespace engine {

namespace detail {
Clock& TheClock() {
    if (EngineContext* context = EngineContext::Current())
        return context->FrameClock();
    static Clock spare;  // read, and never advanced, while no context lives
    return spare;
}
}  // namespace detail

float Time::DeltaTime() {
    return detail::TheClock().deltaTime;
}
// A constant of the engine, unaffected by the clock or the time scale.
float Time::FixedDeltaTime() {
    return Engine::PhysicsStep;
}
double Time::GameClock() {
    return detail::TheClock().gameClock;
}
double Time::UnscaledTime() {
    return detail::TheClock().unscaledTime;
}
float Time::UnscaledDeltaTime() {
    return detail::TheClock().unscaledDeltaTime;
}
uint64_t Time::FrameCount() {
    return detail::TheClock().frameCount;
}
float Time::TimeScale() {
    return detail::TheClock().timeScale;
}
// A negative scale becomes zero, so game time can be halted but not run backwards.
void Time::SetTimeScale(float scale) {
    detail::TheClock().timeScale = scale < 0.0f ? 0.0f : scale;
}
int Time::TargetFrameRate() {
    return detail::TheClock().targetFrameRate;
}
void Time::SetTargetFrameRate(int framesPerSecond) {
    detail::TheClock().targetFrameRate = framesPerSecond;
}

}  // namespace engine
