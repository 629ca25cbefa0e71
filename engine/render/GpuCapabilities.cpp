/*
 * Answers questions about the driver from its renderer string and limits. They query GL directly,
 * so a context must be current.
 */
#include "engine/render/GpuCapabilities.h"

#include <string_view>

#include "engine/render/Gles.h"

namespace engine {

bool GpuCapabilities::SoftwareRasterizer() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // GL gives null when it cannot answer, and the driver then counts as hardware.
    if (renderer == nullptr)
        return false;
    const std::string_view name(renderer);
    return name.find("llvmpipe") != std::string_view::npos ||
           name.find("softpipe") != std::string_view::npos ||
           name.find("SwiftShader") != std::string_view::npos;
}

bool GpuCapabilities::ComputeCompletesInDispatch() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer != nullptr && ComputeCompletesInDispatch(renderer);
}

bool GpuCapabilities::ComputeCompletesInDispatch(std::string_view renderer) {
    // Only llvmpipe is known to: softpipe and SwiftShader keep their barriers.
    return renderer.find("llvmpipe") != std::string_view::npos;
}

bool GpuCapabilities::VertexStorageBlocks() {
    // Starts at 0 so that a failed query reads as no support. OpenGL ES 3.1 lets a driver offer no
    // storage blocks in vertex shaders.
    GLint blocks = 0;
    glGetIntegerv(GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS, &blocks);
    return blocks > 0;
}

}  // namespace engine
