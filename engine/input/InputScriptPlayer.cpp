/*
 * Hands out a script's events in order, each once, as the game clock reaches their times.
 */
#include "engine/input/InputScriptPlayer.h"

namespace engine {

std::span<const InputScript::Event> InputScriptPlayer::TakeDue(double gameClock) {
    std::span<const InputScript::Event> events = script_.Events();
    std::size_t first = next_;
    // Stops at the first event still to come, which is enough because Parse refuses times that go
    // backwards. After a long frame several events come out together.
    while (next_ < events.size() && events[next_].time <= gameClock + Tolerance)
        ++next_;
    return events.subspan(first, next_ - first);
}

}  // namespace engine
