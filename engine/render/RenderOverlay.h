#pragma once

#include <glm/vec2.hpp>

namespace engine {

/// Something drawn over the finished frame, after every camera and image hook: the UI.
class RenderOverlay {
public:
    virtual ~RenderOverlay() = default;
    /// The frame's framebuffer is bound, with a viewport of `size` pixels.
    virtual void DrawOverlay(glm::ivec2 size) = 0;
};

}  // namespace engine
