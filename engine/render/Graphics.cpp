/*
 * Draws full-screen passes from a texture into a render texture or the frame, and queues indirect
 * instanced mesh draws for the render system. Blit draws at once, binding the target, applying
 * each pass and then drawing a single triangle without vertex buffers. The frame's framebuffer and
 * size are shared state, to be set before a Blit that has no target.
 */
#include "engine/render/Graphics.h"

#include "engine/render/DrawState.h"
#include "engine/render/DriverCall.h"
#include "engine/render/Gles.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Material.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

namespace {

// The name counts only while its generation is live; a new context needs a new vertex array.
uint32_t emptyVertexArray = 0;
uint32_t emptyVertexArrayGeneration = 0;

Material& CopyMaterial() {
    static std::shared_ptr<Material> material = Material::Create("Blit");
    return *material;
}

}  // namespace

// The two belong together: Blit binds the framebuffer and takes its viewport from the size.
void Graphics::SetFrameTarget(uint32_t framebuffer, glm::ivec2 size) {
    frameFramebuffer_ = framebuffer;
    frameSize_ = size;
}

void Graphics::DrawFullScreenTriangle() {
    if (!GraphicsContext::IsLive(emptyVertexArrayGeneration)) {
        glGenVertexArrays(1, &emptyVertexArray);
        emptyVertexArrayGeneration = GraphicsContext::Generation();
        RenderStats::GlObjectCreated();
    }
    glBindVertexArray(emptyVertexArray);
    const DriverCall call;
    // No vertex attributes are supplied, so the vertex shader has to derive its three positions
    // from gl_VertexID.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    RenderStats::CountDrawCall();
}

void Graphics::Blit(Texture& source, RenderTexture* target, Material* material, int pass) {
    // A copy is the driver's work from end to end; a software driver may wait in it for the draws
    // into its source.
    const DriverCall call;
    if (target != nullptr) {
        glBindFramebuffer(GL_FRAMEBUFFER, target->GlFramebuffer());
        glViewport(0, 0, target->Width(), target->Height());
        target->MarkWritten();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, frameFramebuffer_);
        glViewport(0, 0, frameSize_.x, frameSize_.y);
    }
    Material& drawWith = material != nullptr ? *material : CopyMaterial();
    const int first = pass >= 0 ? pass : 0;
    // A negative pass runs all of the material's passes in order: with three passes, -1 gives 0 to
    // 2, while pass 1 gives 1 to 1.
    const int last = pass >= 0 ? pass : drawWith.GetShader().PassCount() - 1;
    const uint32_t sourceName = source.GlName();
    // A source of 256 x 128 gives (1/256, 1/128, 256, 128).
    const glm::vec4 texel(1.0f / static_cast<float>(source.Width()),
                          1.0f / static_cast<float>(source.Height()), static_cast<float>(source.Width()),
                          static_cast<float>(source.Height()));
    for (int p = first; p <= last; ++p) {
        ShaderProgram& program = drawWith.Apply(p);
        DrawState::ApplyPass(drawWith.GetShader().Pass(p));
        const ShaderProgram::Builtins& builtins = program.Builtin();
        if (builtins.mainTexUnit >= 0) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(builtins.mainTexUnit));
            // Bound after Apply, so the source takes the main texture's unit whatever was bound
            // there before.
            glBindTexture(source.GlTarget(), sourceName);
            glActiveTexture(GL_TEXTURE0);
        }
        if (builtins.mainTexTexelSize >= 0)
            glUniform4f(builtins.mainTexTexelSize, texel.x, texel.y, texel.z, texel.w);
        DrawFullScreenTriangle();
    }
}

void Graphics::DrawMeshInstancedIndirect(Mesh& mesh, int subMesh, Material& material, const Bounds& bounds,
                                         const GpuBuffer& arguments, int argumentsOffset, bool castShadows,
                                         bool receiveShadows) {
    // The render system draws and then clears the queue; with none (a headless simulation) there is
    // nobody to draw, and keeping the draw would grow the queue every frame.
    if (RenderSystem* renderer = RenderSystem::Current())
        renderer->QueueDraw(
            {&mesh, subMesh, &material, bounds, &arguments, argumentsOffset, castShadows, receiveShadows});
}

}  // namespace engine
