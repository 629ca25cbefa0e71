#pragma once

namespace engine {

/// What the current context's GPU can do, for code that picks a path or a size by it. Call with a
/// GraphicsContext current; the answers are read from the driver each time (cheap queries).
class GpuCapabilities {
public:
    /// The context draws on the CPU (Mesa's llvmpipe or softpipe, SwiftShader): heavy GPU work should
    /// be sized down so that a frame stays well under a second.
    static bool SoftwareRasterizer();
    /// Vertex shaders may read shader storage blocks. GLES 3.1 allows a driver to offer none there, as
    /// some phone GPUs do; instanced draws then take their per-instance data as vertex attributes.
    static bool VertexStorageBlocks();
};

}  // namespace engine
