#pragma once

#include <glm/vec2.hpp>

namespace engine {

struct DrawState;

/// What the UI draws: over the finished frame, after every camera and image hook, and optionally
/// inside each camera's pass (world-space interface).
class RenderOverlay {
public:
    virtual ~RenderOverlay() = default;
    /// Once a frame before the first camera: gather what DrawInCamera will draw.
    virtual void PrepareCameras() {}
    /// Inside every camera's pass after its geometry, with the camera's target and depth bound.
    virtual void DrawInCamera(const DrawState& /*state*/) {}
    /// The frame's framebuffer is bound, with a viewport of `size` pixels.
    virtual void DrawOverlay(glm::ivec2 size) = 0;
};

}  // namespace engine
