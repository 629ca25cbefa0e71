#pragma once

#include <optional>
#include <string_view>

namespace engine {

/// Keys by code. Printable keys use their lower-case ASCII code, so a key code read from data (the
/// space bar is 32) needs no table; the other keys sit above the ASCII range. `None` names no key: no
/// key event ever reports it, so reading it is always false.
// clang-format off
enum class KeyCode : int {
    None = 0,
    Return = 13,
    Escape = 27,
    Space = 32,
    Digit0 = '0', Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    A = 'a', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    LeftArrow = 256,
    RightArrow,
    UpArrow,
    DownArrow,
    LeftShift,
    Back,  // the phone's back key
};
// clang-format on

/// One past the highest key code; key tables are indexed by code.
inline constexpr int KeyCodeCount = static_cast<int>(KeyCode::Back) + 1;

/// The key that an input script names: "space", "a".."z", "0".."9", "left", "right", "up", "down",
/// "escape", "return", "leftshift", "back". Names are lower case; anything else is no key.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
/// The name that KeyCodeFromName reads back; empty for a code that no script can name.
std::string_view KeyCodeName(KeyCode key);

}  // namespace engine
