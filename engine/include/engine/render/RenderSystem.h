#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/EngineSystem.h"
#include "engine/render/Bounds.h"
#include "engine/render/DrawState.h"
#include "engine/render/Graphics.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"

namespace engine {

class Camera;
class Component;
class GraphicsContext;
class Light;
class LineRenderer;
class Material;
class Mesh;
class MeshRenderer;
class RenderOverlay;
class RenderTexture;

/// Draws the active scene every frame into the context's window or headless framebuffer.
///
/// Render(), once a frame after the late steps:
///  0. After a scene load (at the end of the frame that loads it, or before the first frame), the
///     programs of every loaded material are compiled and drawn with once, a triangle of no area,
///     so that no later frame compiles a program or waits for the driver to build its code. Every
///     line renderer enabled since the last frame, shown or put away again, has its program compiled
///     and its strip's GL buffers made.
///  1. With gizmos on (--gizmos, or edit mode) the gizmo step of every active component runs; then
///     the overlays' PrepareCameras.
///  2. Every active and enabled camera, lowest depth first: the directional light's shadow map for
///     the camera's view, then the mesh renderers, line renderers and queued instanced draws (opaque
///     front to back, then transparent back to front, by material queue), then the overlays'
///     in-camera step (world-space interface), then the gizmo lines.
///     What a camera draws is what RenderLists hold (a renderer's world matrix and bounds are
///     recomputed only when its transform's change count moves), less what lies outside its view:
///     a renderer whose world bounds miss the camera's frustum is not drawn, and a caster whose
///     bounds miss the shadow map's box casts nothing. Line renderers are never culled. Renderers
///     of one mesh whose materials batch (Material::BatchesWith) on a shader with @instancing are
///     drawn in one instanced call per run: opaque ones together, nearest batch first; transparent
///     ones when they follow each other back to front.
///     A camera whose object has enabled components whose type overrides the image hook
///     (StepImage) renders into a temporary render texture and those hooks run in component order, each one's
///     target the next one's source; a hook that leaves its target untouched passes its source on. The last
///     image is copied to the frame.
///  3. The overlays (the screen-space UI), then screenshots, then the frame is presented and a
///     fence follows it. Before drawing, frame N waits for the fence of frame N - 2: the GPU may
///     still draw frame N - 1 while the CPU runs the steps of frame N and issues it, two frames in
///     flight and never more; the wait is counted in RenderStats apart from the CPU's work.
/// Draw calls and GL objects are counted in RenderStats; a steady frame makes no GL object and
/// allocates nothing.
class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(GraphicsContext& context);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    /// The current engine context's render system, or null.
    static RenderSystem* Current();

    /// An instanced draw for every camera of this frame (Graphics::DrawMeshInstancedIndirect); the
    /// queue is cleared once the frame is drawn, and has room for 64 a frame without allocating.
    void QueueDraw(const Graphics::InstancedDraw& draw) { queued_.push_back(draw); }
    const std::vector<Graphics::InstancedDraw>& QueuedDraws() const { return queued_; }

    void BeginFrame() override;
    void Render() override;
    /// A scene load ends the frame: the programs of what it loaded are compiled here (Material::
    /// CompileLoaded), so that no later frame compiles one on a first draw.
    void EndFrame() override;
    void SceneUnloading(Scene& scene) override;

    GraphicsContext& Context() const { return context_; }

    /// Draws what components draw in their gizmo step (also on in the engine's edit mode).
    void SetGizmos(bool enabled) { gizmos_ = enabled; }
    /// Whether instanced indirect draws hand their "positionBuffer" to the vertex stage as a
    /// per-instance attribute (with the shader keyword POSITIONS_ATTRIBUTE) instead of a storage
    /// buffer. Chosen at start from the driver: on where vertex shaders may read no storage buffer.
    void SetPositionsAsAttributes(bool attributes) { positionsAsAttributes_ = attributes; }
    bool PositionsAsAttributes() const { return positionsAsAttributes_; }
    bool Gizmos() const { return gizmos_; }
    /// Writes every `every`-th frame (frames 1-based: every, 2 * every, ...) as DIR/frame-000123.png.
    void SetScreenshotEvery(int every, std::string directory);
    /// Writes the frame drawn last as a PNG; throws GraphicsError when the file cannot be written.
    void SaveScreenshot(const std::string& path);
    /// For a window, whose shown frame cannot be read back: keeps a copy of each frame so that
    /// SaveScreenshot can write the last one after the window stopped drawing.
    void KeepLastFrame(bool keep) { keepLastFrame_ = keep; }
    /// Writes an RGBA8 image, top row first, as PNG.
    static void WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

    void AddOverlay(RenderOverlay& overlay);
    void RemoveOverlay(RenderOverlay& overlay);

    /// Size of the shadow map's sides in texels.
    static constexpr int ShadowMapSize = 2048;

private:
    struct DrawItem {
        glm::mat4 objectToWorld;
        glm::mat4 worldToObject;
        Bounds bounds;  // in the world
        Mesh* mesh;
        Material* material;
        LineRenderer* line;
        int instanced;  // index into queued_, or -1
        int queue;
        int batch;  // index into batches_ when it may share an instanced draw, or -1
        float distance;
        bool castShadows;
        bool receiveShadows;
        bool cullable;
        bool colorOverride;  // `color` replaces the material's "_Color" (MeshRenderer::SetColorOverride)
        Color color;
    };
    /// What the items of one batch share: a mesh, a material that batches with theirs, the shadows
    /// they receive.
    struct Batch {
        Mesh* mesh;
        Material* material;
        bool receiveShadows;
        float distance;  // of its nearest visible item from the camera being drawn
    };

    void Collect();
    int BatchOf(Mesh& mesh, Material& material, bool receiveShadows);
    void CollectGizmos();
    void RenderCamera(Camera& camera);
    void PrepareShadows(Camera& camera, const Light& light, DrawState& state);
    void DrawItems(DrawState& state, bool transparent);
    /// Draws sorted_[first, last): one item alone, or a run of one batch in one instanced draw.
    void DrawRun(size_t first, size_t last, DrawState& state, int pass, bool shadowCaster);
    void DrawOne(const DrawItem& item, DrawState& state, Mesh& mesh, int pass);
    void DrawGizmoLines(const DrawState& state);
    void RunImageHooks(RenderTexture* image);
    void EnsureShadowMap();
    void ReleaseShadowMap();
    /// Before a frame is drawn: waits until the GPU has finished the frame before it.
    void WaitForFrameSlot();
    void ReleaseFences();
    /// Compiles the loaded materials' programs and draws with each of them once, a triangle of no
    /// area in the frame or the shadow map: llvmpipe (like many phone drivers) builds its machine
    /// code for a program and its draw state on the first draw, which would otherwise fall in a
    /// later frame (a fuse lit at the first press).
    ///
    /// Then every mesh that a mesh renderer of the scene or of a template holds is drawn once with
    /// its renderer's material, each pass and variant, with every vertex placed at one point (so
    /// nothing shows): the driver's vertex fetch depends on the mesh's layout, and a template's first
    /// copy or a renderer first shown in play would otherwise have it built in that frame. They are
    /// drawn into the frame and the shadow map themselves, not into a target of their own, since the
    /// machine code a driver builds also depends on the format of what is drawn into.
    void PreparePrograms();
    void WarmUp(Material& material, int pass, uint32_t variant, Mesh& mesh, const glm::mat4& objectToWorld);
    void WarmUpDrawnMeshes();
    /// Readies the line renderers enabled since the last frame (LineRenderer::PrepareDraw): a pool's
    /// lines, made and put away in a start step, have their program and GL buffers before play.
    void PrepareNewLines();
    void EnsureInstanceBuffers(size_t instances);
    /// Points the bound vertex array's instance attributes at `buffer` from instance `base` on.
    static void BindInstanceAttributes(uint32_t buffer, size_t base);
    static void UnbindInstanceAttributes();
    void ReleaseInstanceBuffers();

    GraphicsContext& context_;
    bool gizmos_ = false;
    bool positionsAsAttributes_ = false;
    int screenshotEvery_ = 0;
    std::string screenshotDirectory_;
    bool keepLastFrame_ = false;
    bool compileDue_ = true;  // a scene was loaded since the programs were last compiled
    uint64_t frameNumber_ = 0;
    std::vector<uint8_t> pixels_;
    std::unique_ptr<Mesh> warmUpMesh_;

    std::vector<Camera*> cameras_;
    std::vector<Graphics::InstancedDraw> queued_;
    std::vector<DrawItem> items_;
    std::vector<const DrawItem*> sorted_;
    std::vector<Batch> batches_;
    glm::vec4 frustum_[6];                         // of the camera being drawn
    std::vector<Shader::InstanceData> instances_;  // of the run being drawn
    std::vector<Component*> hooks_;
    // What the last image hook draws into: the frame itself (RenderTexture::ForFramebuffer).
    std::unique_ptr<RenderTexture> frameTarget_;
    std::vector<RenderOverlay*> overlays_;
    Light* light_ = nullptr;

    uint32_t shadowMap_ = 0;
    uint32_t shadowFramebuffer_ = 0;
    uint32_t shadowGeneration_ = 0;

    // Two instance buffers, one for each frame in flight, so that a frame never writes the one the
    // GPU may still be reading; a frame's runs take consecutive ranges of its buffer.
    uint32_t instanceBuffers_[2] = {0, 0};
    size_t instanceCapacity_ = 0;  // instances each buffer holds
    size_t instancesUsed_ = 0;     // this frame
    uint32_t instanceGeneration_ = 0;

    // A fence after each frame's commands, in the slot of its frame number. Without them llvmpipe
    // queues a dozen frames behind a flush and then stalls for all of them at once, so frame times
    // said nothing of what a frame costs.
    void* fences_[2] = {nullptr, nullptr};  // GLsync
    uint32_t fenceGeneration_ = 0;
};

}  // namespace engine
