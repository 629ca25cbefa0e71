/*
 * Looks up a touch phase by its lowercase name in a fixed table. The match is exact, and a name
 * that is not in the table, including an empty one, gives nullopt.
 */
#include "engine/input/TouchPhase.h"

#include <array>
#include <utility>

namespace engine {

std::optional<TouchPhase> TouchPhaseFromName(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, TouchPhase>, 5> named = {{
        {"began", TouchPhase::Began},
        {"moved", TouchPhase::Moved},
        {"stationary", TouchPhase::Stationary},
        {"ended", TouchPhase::Ended},
        {"cancelled", TouchPhase::Cancelled},
    }};
    for (const auto& [phaseName, phase] : named) {
        if (phaseName == name)
            return phase;
    }
    return std::nullopt;
}

}  // namespace engine
