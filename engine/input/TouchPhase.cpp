/*
 * Converts touch phases to names and back by searching one table, so the two directions agree.
 */
#include "engine/input/TouchPhase.h"

#include <array>
#include <utility>

namespace engine {

namespace {

constexpr std::array<std::pair<std::string_view, TouchPhase>, 5> NamedPhases = {{
    {"began", TouchPhase::Began},
    {"moved", TouchPhase::Moved},
    {"stationary", TouchPhase::Stationary},
    {"ended", TouchPhase::Ended},
    {"cancelled", TouchPhase::Cancelled},
}};

}  // namespace

// Matching is exact and case-sensitive: "ended" is found, "Ended" gives nothing.
std::optional<TouchPhase> TouchPhaseFromName(std::string_view name) {
    for (const auto& [phaseName, phase] : NamedPhases) {
        if (phaseName == name)
            return phase;
    }
    return std::nullopt;
}

std::string_view TouchPhaseName(TouchPhase phase) {
    for (const auto& [phaseName, named] : NamedPhases) {
        if (named == phase)
            return phaseName;
    }
    // A value that is not in the table gives an empty view.
    return {};
}

}  // namespace engine
