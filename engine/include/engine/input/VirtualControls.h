#pragma once

#include <array>
#include <cstdint>

#include "engine/input/InputAxis.h"
#include "engine/input/KeyCode.h"

namespace engine {

/// Controls drawn on the screen (a touch stick, a hold button) as a source of input beside the keyboard
/// and a controller: game code writes an axis value or a button's state here, and the input system
/// reads them at the start of every frame, so that what is written in a frame is seen from the next one
/// on, as a live event would be. An axis adds up with the keys and the controller's stick; a button
/// holds its key while either it or the keyboard holds it. A value stays until it is written again.
/// Main thread only.
class VirtualControls {
public:
    /// Held to -1..1.
    void SetAxis(InputAxis axis, float value);
    void SetButton(KeyCode key, bool held);
    float Axis(InputAxis axis) const { return axes_[static_cast<std::size_t>(axis)]; }
    bool Button(KeyCode key) const;

private:
    std::array<float, InputAxisCount> axes_{};
    std::array<bool, KeyCodeCount> buttons_{};
};

}  // namespace engine
