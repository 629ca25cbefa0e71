/*
 * Hands out a script's events in order, moving a cursor past those that have come due by frame
 * number or game clock.
 */
#include "engine/input/InputScriptPlayer.h"

namespace engine {

std::span<const InputScript::Event> InputScriptPlayer::TakeDue(double gameClock) {
    std::span<const InputScript::Event> events = script_.Events();
    std::size_t first = next_;
    if (script_.PlayedByFrames()) {
        // The count rises after the read, so the first call serves frame 0.
        const std::size_t frame = framesTaken_++;
        while (next_ < events.size() && static_cast<std::size_t>(events[next_].frame) <= frame)
            ++next_;
    } else {
        while (next_ < events.size() && events[next_].time <= gameClock + Tolerance)
            ++next_;
    }
    return events.subspan(first, next_ - first);
}

std::optional<float> InputScriptPlayer::NextFrameTime() const {
    std::span<const float> times = script_.FrameTimes();
    // Past the last recorded frame there is no time to give.
    if (framesTaken_ >= times.size())
        return std::nullopt;
    return times[framesTaken_];
}

}  // namespace engine
