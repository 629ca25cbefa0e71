#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Bounds.h"

namespace engine {

class GpuBuffer;
class Material;
class Mesh;
class RenderTexture;
class Texture;

/// Drawing that code asks for directly: full-image copies and instanced indirect draws.
class Graphics {
public:
    /// Copies `source` over the whole of `target` (null: the frame being drawn, the window or the
    /// headless framebuffer), stretched to its size. Without a material the copy is plain; with one,
    /// its shader draws with `source` as "_MainTex", through pass `pass` or, for -1, through every
    /// pass in order. Runs at once.
    static void Blit(Texture& source, RenderTexture* target, Material* material = nullptr, int pass = -1);
    static void Blit(Texture& source, RenderTexture* target, Material& material, int pass = -1) {
        Blit(source, target, &material, pass);
    }

    /// Queues an instanced draw of sub-mesh `subMesh` of `mesh` with `material` for every camera of
    /// this frame. The arguments are five uint32 in `arguments` at byte `argumentsOffset`: index
    /// count, instance count, first index, base vertex, first instance (0 on GLES). The mesh,
    /// material and buffer must live until the frame is drawn; `bounds` is where the instances are.
    static void DrawMeshInstancedIndirect(Mesh& mesh, int subMesh, Material& material, const Bounds& bounds,
                                          const GpuBuffer& arguments, int argumentsOffset = 0,
                                          bool castShadows = true, bool receiveShadows = true);

    struct InstancedDraw {
        Mesh* mesh;
        int subMesh;
        Material* material;
        Bounds bounds;
        const GpuBuffer* arguments;
        int argumentsOffset;
        bool castShadows;
        bool receiveShadows;
    };

    /// Where Blit with a null target draws: set by the render system for each frame.
    static void SetFrameTarget(uint32_t framebuffer, glm::ivec2 size);
    /// Draws a triangle that covers the bound target (the vertex shader makes it from gl_VertexID).
    static void DrawFullScreenTriangle();

private:
    static inline uint32_t frameFramebuffer_ = 0;
    static inline glm::ivec2 frameSize_{0, 0};
};

}  // namespace engine
