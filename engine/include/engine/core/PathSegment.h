#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

/// One step of an object path: a name, and for a unique path ("BonusBar[3]") the place among the
/// siblings of that name. A name that itself ends in "[n]" is matched literally first.
struct PathSegment {
    std::string_view text;      // the whole step, as written
    std::string_view name;      // without the place
    std::ptrdiff_t index = -1;  // -1 without a place

    explicit PathSegment(std::string_view segment);
};

}  // namespace engine
