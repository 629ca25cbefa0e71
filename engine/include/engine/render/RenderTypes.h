#pragma once

namespace engine {

/// Registers the render piece's components (MeshFilter, MeshRenderer, LineRenderer, Camera, Light)
/// with their inspector fields.
void RegisterRenderTypes();

}  // namespace engine
