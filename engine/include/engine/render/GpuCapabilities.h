#pragma once

#include <string_view>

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
    /// A compute dispatch has run to its end, its writes seen by every later command, when the call
    /// returns: Mesa's llvmpipe runs a kernel on its threads inside glDispatchCompute. A memory barrier
    /// after it orders nothing there, and costs a wait for every draw queued before it (llvmpipe
    /// finishes all its work in a barrier): in the arena, the whole of the previous frame's picture.
    static bool ComputeCompletesInDispatch();
    /// The same, from the driver's renderer string (GL_RENDERER).
    static bool ComputeCompletesInDispatch(std::string_view renderer);
};

}  // namespace engine
