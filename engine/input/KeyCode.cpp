/*
 * Turns a key's name into its KeyCode: a one-character name is cast straight from its character, a
 * longer one is looked up in a small table. Matching is exact, so "Space" finds nothing, as do
 * empty and unknown names.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <utility>

namespace engine {

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    if (name.size() == 1) {
        char c = name.front();
        // The cast needs the letter and digit enumerators to equal their lowercase ASCII codes:
        // "a" becomes 97.
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            return static_cast<KeyCode>(c);
        return std::nullopt;
    }
    static constexpr std::array<std::pair<std::string_view, KeyCode>, 9> named = {{
        {"space", KeyCode::Space},
        {"return", KeyCode::Return},
        {"escape", KeyCode::Escape},
        {"left", KeyCode::LeftArrow},
        {"right", KeyCode::RightArrow},
        {"up", KeyCode::UpArrow},
        {"down", KeyCode::DownArrow},
        {"leftshift", KeyCode::LeftShift},
        {"back", KeyCode::Back},
    }};
    for (const auto& [keyName, code] : named) {
        if (keyName == name)
            return code;
    }
    return std::nullopt;
}

}  // namespace engine
