/*
 * Splits a trailing index off a path segment: "Door[2]" gives the name "Door" and index 2, while a
 * malformed index stays part of the name.
 */
#include "engine/core/PathSegment.h"

namespace engine {

PathSegment::PathSegment(std::string_view segment) : text(segment), name(segment) {
    if (segment.size() < 3 || segment.back() != ']')
        return;
    size_t open = segment.rfind('[');
    if (open == std::string_view::npos || open == 0 || open + 2 > segment.size() - 1)
        return;
    std::ptrdiff_t value = 0;
    for (size_t i = open + 1; i + 1 < segment.size(); ++i) {
        char c = segment[i];
        // Testing before the multiplication keeps value from overflowing.
        if (c < '0' || c > '9' || value > 100000000)
            return;
        value = value * 10 + (c - '0');
    }
    name = segment.substr(0, open);
    index = value;
}

}  // namespace engine
