#pragma once

#include <stdexcept>
#include <string>

namespace engine {

/// A graphics failure the game cannot go on from: no context, a shader that does not compile, a
/// framebuffer the driver refuses.
class GraphicsError : public std::runtime_error {
public:
    explicit GraphicsError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine
