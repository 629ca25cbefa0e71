/*
 * Turns axes into the exact, case-sensitive names that scripts and recordings carry, and back;
 * another name gives nullopt.
 */
#include "engine/input/InputAxis.h"

namespace engine {

std::optional<InputAxis> InputAxisFromName(std::string_view name) {
    if (name == "Horizontal")
        return InputAxis::Horizontal;
    if (name == "Vertical")
        return InputAxis::Vertical;
    return std::nullopt;
}

std::string_view InputAxisName(InputAxis axis) {
    return axis == InputAxis::Horizontal ? "Horizontal" : "Vertical";
}

}  // namespace engine
