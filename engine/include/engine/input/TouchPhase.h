#pragma once

#include <optional>
#include <string_view>

namespace engine {

/// Where a touch is in its life during the current frame.
enum class TouchPhase {
    Began,       ///< the finger went down this frame
    Moved,       ///< the finger moved this frame
    Stationary,  ///< the finger is down and did not move this frame
    Ended,       ///< the finger lifted this frame; the touch is gone next frame
    Cancelled,   ///< the system took the touch away this frame; gone next frame
};

/// The phase that an input script names: "began", "moved", "stationary", "ended", "cancelled".
std::optional<TouchPhase> TouchPhaseFromName(std::string_view name);
/// The name that TouchPhaseFromName reads back.
std::string_view TouchPhaseName(TouchPhase phase);

}  // namespace engine
