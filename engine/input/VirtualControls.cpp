/*
 * Holds axis and button values until they are set again; InputSystem reads them once a frame.
 */
#include "engine/input/VirtualControls.h"

#include <algorithm>

namespace engine {

void VirtualControls::SetAxis(InputAxis axis, float value) {
    axes_[static_cast<std::size_t>(axis)] = std::clamp(value, -1.0f, 1.0f);
}

void VirtualControls::SetButton(KeyCode key, bool held) {
    const auto code = static_cast<int>(key);
    // Codes outside the table, 0 included, are ignored here and read as not held.
    if (code > 0 && code < KeyCodeCount)
        buttons_[static_cast<std::size_t>(code)] = held;
}

bool VirtualControls::Button(KeyCode key) const {
    const auto code = static_cast<int>(key);
    return code > 0 && code < KeyCodeCount && buttons_[static_cast<std::size_t>(code)];
}

}  // namespace engine
