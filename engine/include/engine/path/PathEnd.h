#pragma once

#include <cstdint>

namespace engine {

/// What a position beyond either end of a path means.
enum class PathEnd : uint8_t {
    Stop,     // held at the nearest end
    Loop,     // wraps around: just past the end is just past the start
    Reverse,  // bounces: back and forth along the path
};

}  // namespace engine
