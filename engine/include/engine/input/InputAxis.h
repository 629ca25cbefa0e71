#pragma once

#include <optional>
#include <string_view>

namespace engine {

/// The named axes. The game asks for them by name ("Horizontal", "Vertical"); input scripts name
/// them the same way.
enum class InputAxis {
    Horizontal,  ///< right is +1: the right arrow or D, a controller's left stick to the right
    Vertical,    ///< up is +1: the up arrow or W, a controller's left stick pushed forward
};

inline constexpr int InputAxisCount = 2;

/// The axis with this exact name (case matters), or none.
std::optional<InputAxis> InputAxisFromName(std::string_view name);
/// The axis's name, as InputAxisFromName reads it.
std::string_view InputAxisName(InputAxis axis);

}  // namespace engine
