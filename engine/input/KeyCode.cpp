/*
 * Maps key names to key codes and back. Letters and digits go by their character values, other
 * keys by a search of one table that both directions share.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <utility>

namespace engine {

namespace {

constexpr std::array<std::pair<std::string_view, KeyCode>, 9> NamedKeys = {{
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

/// The one-letter names, each a view of its own character.
constexpr std::string_view Printable = "0123456789abcdefghijklmnopqrstuvwxyz";

}  // namespace

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    if (name.size() == 1) {
        char c = name.front();
        // Only lower case matches: "a" gives the code 97, "A" gives nothing. The cast relies on
        // KeyCode using character values for these keys.
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            return static_cast<KeyCode>(c);
        return std::nullopt;
    }
    for (const auto& [keyName, code] : NamedKeys) {
        if (keyName == name)
            return code;
    }
    return std::nullopt;
}

std::string_view KeyCodeName(KeyCode key) {
    const auto code = static_cast<int>(key);
    if ((code >= 'a' && code <= 'z') || (code >= '0' && code <= '9'))
        return Printable.substr(Printable.find(static_cast<char>(code)), 1);
    for (const auto& [keyName, named] : NamedKeys) {
        if (named == key)
            return keyName;
    }
    // A key without a name gives an empty view; the others view static text, which stays valid.
    return {};
}

}  // namespace engine
