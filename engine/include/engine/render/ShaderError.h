#pragma once

#include <string>

#include "engine/render/GraphicsError.h"

namespace engine {

/// A shader file that is bad data: it does not parse, a stage does not compile or the program does
/// not link. The message names the shader's file and carries the compiler's log; the executable
/// reports it as bad data, as it does a scene error.
class ShaderError : public GraphicsError {
public:
    explicit ShaderError(const std::string& what) : GraphicsError(what) {}
};

}  // namespace engine
