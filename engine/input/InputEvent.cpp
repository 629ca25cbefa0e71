/*
 * Translates window changes to script words and back by searching one table, so that the two
 * directions agree.
 */
#include "engine/input/InputEvent.h"

#include <array>
#include <utility>

namespace engine {

namespace {

using WindowChange = InputEvent::WindowChange;

// The size is part of the type: a new change needs a row here and a larger count, or it gets an
// empty name and cannot be read back.
constexpr std::array<std::pair<std::string_view, WindowChange>, 6> NamedChanges = {{
    {"hidden", WindowChange::Hidden},
    {"shown", WindowChange::Shown},
    {"minimised", WindowChange::Minimised},
    {"restored", WindowChange::Restored},
    {"focus-lost", WindowChange::FocusLost},
    {"focus-gained", WindowChange::FocusGained},
}};

}  // namespace

std::string_view WindowChangeName(WindowChange change) {
    for (const auto& [name, named] : NamedChanges) {
        if (named == change)
            return name;
    }
    return {};
}

std::optional<WindowChange> WindowChangeFromName(std::string_view name) {
    for (const auto& [changeName, change] : NamedChanges) {
        if (changeName == name)
            return change;
    }
    return std::nullopt;
}

}  // namespace engine
