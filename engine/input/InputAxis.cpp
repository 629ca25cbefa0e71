/*
 * Maps an axis name, matched exactly and with its case, to its InputAxis, or to nullopt.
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

}  // namespace engine
