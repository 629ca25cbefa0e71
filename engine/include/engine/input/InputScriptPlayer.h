#pragma once

#include "engine/input/InputScript.h"

#include <cstddef>
#include <optional>
#include <span>
#include <utility>

namespace engine {

/// Hands out the events of an input script as the game clock reaches them, or, for a script played by
/// frames (a recording), frame by frame: each TakeDue is one frame.
class InputScriptPlayer {
public:
    /// An event counts as reached this early, so that a clock that adds up frame times (0.1 + 0.2 ...)
    /// does not push an event written for that time into the next frame.
    static constexpr double Tolerance = 1e-6;

    InputScriptPlayer() = default;
    explicit InputScriptPlayer(InputScript script) : script_(std::move(script)) {}

    /// The events not handed out before whose time the clock has reached (played by frames: those of
    /// this frame), in file order. The span stays valid until the player is replaced.
    std::span<const InputScript::Event> TakeDue(double gameClock);

    /// Every event has been handed out (true for an empty player).
    bool Finished() const { return next_ == script_.Events().size(); }

    /// Played by frames: the recorded time of the frame that the next TakeDue plays, or none once the
    /// recorded frames are used up (and for a script played by game time).
    std::optional<float> NextFrameTime() const;
    /// The number of recorded frames (0 for a script played by game time).
    std::size_t FrameCount() const { return script_.FrameTimes().size(); }

private:
    InputScript script_;
    std::size_t next_ = 0;
    std::size_t framesTaken_ = 0;
};

}  // namespace engine
