/*
 * Draws each frame: it gathers the enabled cameras, renderers, lines and queued instanced draws
 * into items, then sorts, batches and draws them for each camera, with shadows and image hooks
 * where asked for. Render drives the sequence, and its order matters: the fence wait comes before
 * instance data is written, Collect before the cameras, and queued draws are cleared only at the
 * end. Instance buffers and fences come in pairs that alternate by frame number. GL objects are
 * remembered with their context's generation, so names from a lost context are neither used nor
 * deleted.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <span>

#include <stb_image_write.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/EngineContext.h"
#include "engine/core/Assert.h"
#include "engine/core/ComponentHooks.h"
#include "engine/core/ComponentStep.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/Camera.h"
#include "engine/render/DriverCall.h"
#include "engine/render/Gizmos.h"
#include "engine/render/Gles.h"
#include "engine/render/GpuBuffer.h"
#include "engine/render/GpuCapabilities.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/GraphicsError.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderLists.h"
#include "engine/render/RenderOverlay.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TemporaryTexturePool.h"

namespace engine {

namespace {
/// The buffer the particle systems' materials read their instances from, the keyword of the shader
/// variant that takes it as an attribute, and that attribute's location (after the mesh's five).
constexpr std::string_view PositionBufferName = "positionBuffer";
constexpr std::string_view PositionsAttributeKeyword = "POSITIONS_ATTRIBUTE";
constexpr GLuint PositionsAttribute = 5;
/// The uniforms of a program that can draw an instanced mesh of a few corners as one plain draw: the
/// corners an instance has (0 in an instanced draw) and the mesh's corner positions in index order.
constexpr std::string_view CornersPerInstanceName = "_CornersPerInstance";
constexpr std::string_view InstanceCornersName = "_InstanceCorners";
// Bounds the local corner array below as well as the instances accepted: a quad of two triangles,
// with 6 indices, still fits.
constexpr uint32_t MaxInstanceCorners = 6;

/// Draws an instanced draw's instances as one plain draw of all their corners, where the program
/// takes the corners as uniforms and the draw's arguments are known on the CPU; false otherwise.
bool DrawInstancesAsVertices(const Graphics::InstancedDraw& draw, const Mesh& mesh,
                             const ShaderProgram& program) {
    // llvmpipe runs its whole vertex pipeline once per instance: for a grain of three corners that
    // costs far more than the three corners (a third of the dust's main thread went). Drawn as one
    // list of every instance's corners, the vertex stage takes the instance from the vertex's index
    // and the corner from the uniforms; the picture is the same.
    const ShaderProgram::Uniform* perInstance = program.FindUniform(CornersPerInstanceName);
    const ShaderProgram::Uniform* corners = program.FindUniform(InstanceCornersName);
    if (perInstance == nullptr || corners == nullptr || mesh.GetTopology() != Mesh::Topology::Triangles ||
        draw.argumentsOffset < 0 || draw.argumentsOffset % sizeof(uint32_t) != 0)
        return false;
    const std::span<const uint32_t> arguments = draw.arguments->KnownArguments();
    const size_t first = static_cast<size_t>(draw.argumentsOffset) / sizeof(uint32_t);
    // An indirect draw command is five 32-bit words, read below in their fixed order. The byte
    // offset becomes a word index: offset 20 gives first = 5, so at least 10 words must be known.
    if (first + 5 > arguments.size())
        return false;
    const uint32_t count = arguments[first];
    const uint32_t instances = arguments[first + 1];
    const uint32_t firstIndex = arguments[first + 2];
    const uint32_t baseVertex = arguments[first + 3];
    const uint32_t baseInstance = arguments[first + 4];
    // Sub-mesh 0's indices only, as the particle systems draw them.
    const std::vector<uint32_t>& indices = mesh.Triangles(0);
    // The plain draw has no first index or base instance, so both must be zero. The vertex total
    // is formed in 64 bits: 3 corners times 1,500,000,000 instances is 4,500,000,000, which would
    // wrap to 205,032,704 in 32 bits and slip under the limit.
    if (count == 0 || count > MaxInstanceCorners || count > static_cast<uint32_t>(corners->arraySize) ||
        firstIndex != 0 || count > indices.size() || baseInstance != 0 ||
        static_cast<uint64_t>(count) * instances > static_cast<uint64_t>(std::numeric_limits<GLsizei>::max()))
        return false;
    glm::vec3 values[MaxInstanceCorners];
    const std::vector<glm::vec3>& vertices = mesh.Vertices();
    for (uint32_t i = 0; i < count; ++i) {
        // Added in 64 bits so that a large base vertex cannot wrap back into range. A base of -1
        // reads as 4,294,967,295, fails the check, and leaves the draw to the indirect path.
        const uint64_t vertex = static_cast<uint64_t>(indices[i]) + baseVertex;
        if (vertex >= vertices.size())
            return false;
        values[i] = vertices[vertex];
    }
    // With no instances there is nothing to draw, but the draw counts as handled, so the caller
    // does not issue the indirect one.
    if (instances == 0)
        return true;
    glUniform3fv(corners->location, static_cast<GLsizei>(count), &values[0].x);
    glUniform1i(perInstance->location, static_cast<GLint>(count));
    glDisableVertexAttribArray(0);  // the corners come from the uniforms
    {
        const DriverCall call;
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count * instances));
    }
    // The enabled flag belongs to the mesh's vertex array, so it must be put back for later draws
    // that read positions from the attribute.
    glEnableVertexAttribArray(0);
    glUniform1i(perInstance->location, 0);  // other draws of this program are instanced
    return true;
}

}  // namespace

namespace {

// Items in this queue or above are drawn in the second pass, from back to front; those below it go
// first, from front to back.
constexpr int TransparentQueue = 2500;

glm::vec4 ToVec4(Color color) {
    return {color.r, color.g, color.b, color.a};
}

GLenum Mode(const Mesh& mesh) {
    return mesh.GetTopology() == Mesh::Topology::Lines ? GL_LINES : GL_TRIANGLES;
}

// The six planes of a view-projection's clip volume (-w..w on every axis), normals pointing inwards.
void FrustumOf(const glm::mat4& m, glm::vec4 (&planes)[6]) {
    // glm indexes by column first, so each of these gathers one row of the matrix. A point p is
    // inside the left side when x >= -w, that is when dot(w + x, p) >= 0, and the other five
    // planes follow the same way. The planes are not normalised, which is enough for tests that
    // only look at a sign.
    const glm::vec4 x(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 y(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 z(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 w(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = w + x;
    planes[1] = w - x;
    planes[2] = w + y;
    planes[3] = w - y;
    planes[4] = w + z;
    planes[5] = w - z;
}

bool Intersects(const glm::vec4 (&planes)[6], const Bounds& bounds) {
    for (const glm::vec4& plane : planes) {
        const glm::vec3 normal(plane);
        // Reach is how far the box extends along the normal from its centre. For the plane (1, 0,
        // 0, 1) and a half size of 1, a centre at x = -3 gives -3 + 1 + 1 = -1 and is out, while x
        // = -1.5 gives 0.5 and stays. A box outside near a corner of the volume can still pass all
        // six planes; it is then drawn without being visible, but no visible box is dropped.
        const float reach = glm::dot(glm::abs(normal), bounds.extents);
        if (glm::dot(normal, bounds.center) + plane.w + reach < 0.0f)
            return false;
    }
    return true;
}

// The result encloses the turned box and can be larger than it, so culling with it errs towards
// keeping an item.
Bounds Transformed(const Bounds& local, const glm::mat4& m) {
    const glm::vec3 center(m * glm::vec4(local.center, 1.0f));
    glm::vec3 extents(0.0f);
    for (int axis = 0; axis < 3; ++axis)
        extents += glm::abs(glm::vec3(m[axis])) * local.extents[axis];
    return {center, extents};
}

// Made on the first call, by which time the "Lines" shader has to be available, and then kept for
// all later gizmo draws.
Material& GizmoMaterial() {
    static std::shared_ptr<Material> material = [] {
        auto made = Material::Create("Lines");
        made->SetName("Gizmos");
        return made;
    }();
    return *material;
}

}  // namespace

RenderSystem::RenderSystem(GraphicsContext& context) : context_(context) {
    // Decides once how particle positions reach the vertex stage: through a storage buffer where
    // the GPU allows one there, otherwise as a vertex attribute. DrawOne follows this for every
    // instanced draw.
    positionsAsAttributes_ = !GpuCapabilities::VertexStorageBlocks();
    // These vectors are cleared and refilled rather than rebuilt, so a scene that stays within the
    // reserved sizes does not allocate for them while drawing.
    cameras_.reserve(8);
    items_.reserve(1024);
    sorted_.reserve(1024);
    batches_.reserve(128);
    instances_.reserve(1024);
    hooks_.reserve(8);
    // A dust field and a swarm per ghost, with room to spare.
    queued_.reserve(64);
}

RenderSystem::~RenderSystem() {
    ReleaseShadowMap();
    ReleaseInstanceBuffers();
    ReleaseFences();
}

RenderSystem* RenderSystem::Current() {
    EngineContext* context = EngineContext::Current();
    return context != nullptr ? context->Renderer() : nullptr;
}

void RenderSystem::SetScreenshotEvery(int every, std::string directory) {
    screenshotEvery_ = every;
    screenshotDirectory_ = std::move(directory);
    if (every > 0)
        std::filesystem::create_directories(screenshotDirectory_);
}

void RenderSystem::AddOverlay(RenderOverlay& overlay) {
    // Adding an overlay twice has no effect. Only its address is kept, so an overlay must be
    // removed before it is destroyed.
    if (std::find(overlays_.begin(), overlays_.end(), &overlay) == overlays_.end())
        overlays_.push_back(&overlay);
}

void RenderSystem::RemoveOverlay(RenderOverlay& overlay) {
    std::erase(overlays_, &overlay);
}

// Only notes that programs need preparing. EndFrame does the work, or the next Render if that
// comes first.
void RenderSystem::SceneUnloading(Scene& /*scene*/) {
    compileDue_ = true;
}

void RenderSystem::EndFrame() {
    if (!compileDue_)
        return;
    PreparePrograms();
}

void RenderSystem::PreparePrograms() {
    compileDue_ = false;
    if (!warmUpMesh_) {
        // The layout of the primitives and the imported meshes: positions, normals, uvs.
        warmUpMesh_ = std::make_unique<Mesh>("WarmUp");
        // All three corners coincide, so the warm-up draws run the whole pipeline without covering
        // a pixel.
        const glm::vec3 points[3] = {glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f)};
        const glm::vec2 uvs[3] = {glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.0f)};
        const uint32_t triangle[3] = {0, 1, 2};
        warmUpMesh_->SetVertices(points);
        warmUpMesh_->SetNormals(points);
        warmUpMesh_->SetUVs(uvs);
        warmUpMesh_->SetTriangles(triangle);
    }
    // WarmUp binds the shadow framebuffer, the shadow map and the first instance buffer, so these
    // must exist before the first material is compiled.
    EnsureShadowMap();
    EnsureInstanceBuffers(1);
    // The callback has no captures, so this object travels through the untyped pointer passed
    // after it and is cast back inside.
    Material::CompileLoaded(
        [](void* self, Material& material, int pass, uint32_t variant) {
            RenderSystem& system = *static_cast<RenderSystem*>(self);
            system.WarmUp(material, pass, variant, *system.warmUpMesh_, glm::mat4(1.0f));
        },
        this);
    WarmUpDrawnMeshes();
    // The warm-up draws leave behind the state of whichever pass came last. Without this reset, a
    // depth mask left off would also keep a later clear from touching the depth buffer.
    glBindFramebuffer(GL_FRAMEBUFFER, context_.Framebuffer());
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Each line is prepared once: the list is emptied afterwards, and Render calls this before any
// item is drawn.
void RenderSystem::PrepareNewLines() {
    std::vector<LineRenderer*>& lines = RenderLists::UnpreparedLineRenderers();
    if (lines.empty())
        return;
    for (LineRenderer* line : lines)
        line->PrepareDraw();
    lines.clear();
    glBindVertexArray(0);
}

// Issues one real draw with the given pass and variant, because drivers may put off part of a
// program's compilation until it is first used with its actual state. The instanced path reads
// entry 0 of the first instance buffer.
void RenderSystem::WarmUp(Material& material, int pass, uint32_t variant, Mesh& mesh,
                          const glm::mat4& objectToWorld) {
    const ShaderPass& shaderPass = material.GetShader().Pass(pass);
    const bool caster = shaderPass.IsShadowCaster();
    // Shadow casters draw into a depth-only target and the others into the frame's framebuffer, so
    // each program is prepared against the kind of target it will meet.
    glBindFramebuffer(GL_FRAMEBUFFER, caster ? shadowFramebuffer_ : context_.Framebuffer());
    ShaderProgram& program = material.Apply(pass, variant);
    DrawState::ApplyPass(shaderPass, caster);
    DrawState state;
    state.shadowMap = shadowMap_;
    state.shadowParams = {1.0f, 1.0f, 1.0f / ShadowMapSize, 0.0f};
    state.SetBuiltins(program, objectToWorld);
    state.BindShadowMap(program);
    mesh.Bind();
    const int count = mesh.SubMeshIndexCount(0);
    if (count == 0)
        return;
    // Not counted: it draws nothing, and a frame's count is what it shows.
    if ((variant & Shader::InstancingVariant) != 0) {
        BindInstanceAttributes(instanceBuffers_[0], 0);
        const DriverCall call;
        glDrawElementsInstanced(Mode(mesh), count, GL_UNSIGNED_INT, nullptr, 1);
        UnbindInstanceAttributes();
    } else {
        const DriverCall call;
        glDrawElements(Mode(mesh), count, GL_UNSIGNED_INT, nullptr);
    }
}

void RenderSystem::WarmUpDrawnMeshes() {
    // Every live object, so that the templates' renderers (inactive, in no list) are found too.
    using Drawn = std::vector<std::pair<Mesh*, Material*>>;
    Drawn drawn;
    Object::ForEachLive(
        [](void* list, Object& object) {
            auto* renderer = dynamic_cast<MeshRenderer*>(&object);
            if (renderer == nullptr)
                return;
            Mesh* mesh = renderer->DrawnMesh();
            if (mesh == nullptr)
                return;
            Drawn& seen = *static_cast<Drawn*>(list);
            const std::pair<Mesh*, Material*> entry(mesh, &renderer->DrawMaterial());
            // Many renderers share a mesh and material, and one warm-up for each pair is enough,
            // so repeats are left out.
            if (std::find(seen.begin(), seen.end(), entry) == seen.end())
                seen.push_back(entry);
        },
        &drawn);
    // The first instance puts the instanced variants' vertices at one point too.
    const Shader::InstanceData collapsed{glm::mat4(0.0f), glm::mat4(0.0f), glm::vec4(0.0f)};
    // Overwrites entry 0 of the first instance buffer. This does not disturb a frame's instances,
    // because DrawRun writes its own range before each instanced draw.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffers_[0]);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(collapsed), &collapsed);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The zero matrix sends every vertex to the same point, so real meshes go through their real
    // vertex layout without showing up in the frame.
    const glm::mat4 toOnePoint(0.0f);
    for (auto [mesh, material] : drawn) {
        const Shader& shader = material->GetShader();
        for (int pass = 0; pass < shader.PassCount(); ++pass) {
            // Instanced first: an instanced draw leaves the mesh's vertex array (its instance
            // attributes bound and switched off again) as every later draw of the mesh finds it,
            // and llvmpipe keys its vertex fetch on that state.
            if (shader.Instancing())
                WarmUp(*material, pass, Shader::InstancingVariant, *mesh, toOnePoint);
            WarmUp(*material, pass, 0, *mesh, toOnePoint);
        }
    }
}

// Points the instance attributes of the bound vertex array at the entries from `base` on, so the
// mesh must be bound first. The start goes into the pointer because the instanced draw call takes
// no base instance. An entry is 144 bytes: with base 3, column 2 starts at 3 * 144 + 2 * 16 = 464.
void RenderSystem::BindInstanceAttributes(uint32_t buffer, size_t base) {
    constexpr auto Stride = static_cast<GLsizei>(sizeof(Shader::InstanceData));
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Two matrices of four columns, then the colour: nine vec4 a instance.
    for (GLuint column = 0; column < 9; ++column) {
        const GLuint location = Shader::InstanceAttribute + column;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(
            location, 4, GL_FLOAT, GL_FALSE, Stride,
            reinterpret_cast<const void*>(base * sizeof(Shader::InstanceData) + column * sizeof(glm::vec4)));
        glVertexAttribDivisor(location, 1);
    }
    // Each attribute has already recorded the buffer it reads, so clearing this binding does not
    // detach it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void RenderSystem::UnbindInstanceAttributes() {
    // The mesh's vertex array is its own again, for draws of one object.
    for (GLuint column = 0; column < 9; ++column) {
        glDisableVertexAttribArray(Shader::InstanceAttribute + column);
        glVertexAttribDivisor(Shader::InstanceAttribute + column, 0);
    }
}

void RenderSystem::BeginFrame() {
    RenderStats::BeginFrame();
}

// Rebuilds the frame's cameras, light, items and batches from the lists. Items hold indices into
// batches_ and queued_, so neither may be reordered before the cameras have been drawn. The first
// active light found is the only one used.
void RenderSystem::Collect() {
    cameras_.clear();
    items_.clear();
    batches_.clear();
    light_ = nullptr;
    // The lists hold what is enabled; an object moved under an inactive parent is skipped here.
    for (Camera* camera : RenderLists::Cameras()) {
        if (camera->Owner().ActiveInHierarchy())
            cameras_.push_back(camera);
    }
    for (Light* light : RenderLists::Lights()) {
        if (light->Owner().ActiveInHierarchy()) {
            light_ = light;
            break;
        }
    }
    for (LineRenderer* line : RenderLists::LineRenderers()) {
        if (line->PositionCount() < 2 || !line->Owner().ActiveInHierarchy())
            continue;
        Material& material = line->SharedMaterial();
        // A line has neither mesh nor bounds yet: its strip is built for each camera in DrawRun.
        // It is therefore marked as not cullable, never joins a batch and casts no shadow.
        items_.push_back({glm::mat4(1.0f),
                          glm::mat4(1.0f),
                          {},
                          nullptr,
                          &material,
                          line,
                          -1,
                          material.RenderQueue(),
                          -1,
                          0.0f,
                          false,
                          false,
                          false,
                          false,
                          {}});
    }
    for (MeshRenderer* renderer : RenderLists::MeshRenderers()) {
        ENGINE_ASSERT(renderer->Enabled(), "only enabled renderers are listed: disabling one takes it off");
        if (!renderer->Owner().ActiveInHierarchy())
            continue;
        Mesh* mesh = renderer->DrawnMesh();
        if (mesh == nullptr)
            continue;
        // Must come before the matrices and bounds are read below, since it is what brings them up
        // to date.
        renderer->UpdatePlacement();
        Material& material = renderer->DrawMaterial();
        items_.push_back({renderer->WorldMatrix(), renderer->WorldToObjectMatrix(), renderer->WorldBounds(),
                          mesh, &material, nullptr, -1, material.RenderQueue(),
                          BatchOf(*mesh, material, renderer->receiveShadows), 0.0f, renderer->castShadows,
                          renderer->receiveShadows, true, renderer->HasColorOverride(),
                          renderer->DrawColor()});
    }
    for (size_t i = 0; i < queued_.size(); ++i) {
        const Graphics::InstancedDraw& draw = queued_[i];
        // The bounds of a queued draw are taken as world space, hence the identity matrices. The
        // item keeps the draw's index, through which its arguments and bounds are found later.
        items_.push_back({glm::mat4(1.0f),
                          glm::mat4(1.0f),
                          draw.bounds,
                          draw.mesh,
                          draw.material,
                          nullptr,
                          static_cast<int>(i),
                          draw.material->RenderQueue(),
                          -1,
                          0.0f,
                          draw.castShadows,
                          draw.receiveShadows,
                          true,
                          false,
                          {}});
    }
    // Insertion sort: stable like std::stable_sort, without its temporary buffer.
    for (size_t i = 1; i < cameras_.size(); ++i) {
        // The strict comparison leaves cameras of equal depth in list order. Cameras are drawn in
        // ascending depth, so the highest comes last.
        for (size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j)
            std::swap(cameras_[j], cameras_[j - 1]);
    }
    // Each camera and its shadow map may draw every item once.
    EnsureInstanceBuffers(items_.size() * 2 * std::max<size_t>(cameras_.size(), 1));
}

// Finds the batch an item can share, or opens one with this material as its representative; -1
// means the shader has no instancing and the item is drawn alone. Receiving shadows splits batches
// because it is set by a uniform, which is the same for a whole instanced draw.
int RenderSystem::BatchOf(Mesh& mesh, Material& material, bool receiveShadows) {
    if (!material.GetShader().Instancing())
        return -1;
    for (size_t i = 0; i < batches_.size(); ++i) {
        const Batch& batch = batches_[i];
        if (batch.mesh == &mesh && batch.receiveShadows == receiveShadows &&
            batch.material->BatchesWith(material))
            return static_cast<int>(i);
    }
    batches_.push_back({&mesh, &material, receiveShadows, 0.0f});
    return static_cast<int>(batches_.size() - 1);
}

// Holds the CPU back until the frame that last used this frame's instance buffer has finished on
// the GPU. DrawRun relies on it when it maps that buffer without synchronising.
void RenderSystem::WaitForFrameSlot() {
    if (!GraphicsContext::IsLive(fenceGeneration_)) {
        fences_[0] = fences_[1] = nullptr;  // went with their context
        return;
    }
    const DriverCall call;
    int inFlight = 0;
    for (void* fence : fences_) {
        // Reading the status does not block, so both fences can be counted for the statistics. An
        // empty slot counts as finished.
        GLint status = GL_SIGNALED;
        if (fence != nullptr)
            glGetSynciv(static_cast<GLsync>(fence), GL_SYNC_STATUS, 1, nullptr, &status);
        inFlight += status == GL_SIGNALED ? 0 : 1;
    }
    RenderStats::SetFramesInFlight(inFlight);
    // The slot of this frame's number holds the fence of the frame two before it: the frame just
    // before may still be on the GPU while this one is issued, and its instance buffer is the other.
    void*& slot = fences_[frameNumber_ % 2];
    // In frame 7 the slot is 1, which holds the fence of frame 5; that of frame 6 is in slot 0 and
    // is not waited for.
    auto* fence = static_cast<GLsync>(slot);
    if (fence == nullptr)
        return;
    const auto start = std::chrono::steady_clock::now();
    // Without a flush the fence might still sit in the command queue, and the wait could never
    // end. Once is enough, so the flag is dropped after the first round.
    GLbitfield flags = GL_SYNC_FLUSH_COMMANDS_BIT;
    // A second at most: a lost GPU must not hang the game; the frame then simply goes on.
    constexpr GLuint64 Timeout = 1'000'000'000;
    // Waits at most ten times a tenth of a second. Any answer other than a timeout, a failed wait
    // included, ends the loop.
    for (GLuint64 waited = 0; waited < Timeout; waited += Timeout / 10) {
        const GLenum status = glClientWaitSync(fence, flags, Timeout / 10);
        if (status != GL_TIMEOUT_EXPIRED)
            break;
        flags = 0;
    }
    glDeleteSync(fence);
    slot = nullptr;
    RenderStats::AddFenceWait(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

// Fences of a lost context went with it, so they are deleted only while their generation is live.
void RenderSystem::ReleaseFences() {
    if (!GraphicsContext::IsLive(fenceGeneration_))
        return;
    for (void*& fence : fences_) {
        if (fence != nullptr)
            glDeleteSync(static_cast<GLsync>(fence));
        fence = nullptr;
    }
}

// Makes both buffers hold at least this many instances, growing to twice the request so that a
// slowly filling scene does not recreate them each frame: 1200 instances give room for 2400, and
// small requests get 1024. Growing discards the contents, so it has to happen before the frame's
// first instanced run, as Collect does.
void RenderSystem::EnsureInstanceBuffers(size_t instances) {
    if (!GraphicsContext::IsLive(instanceGeneration_)) {
        // The old names belong to a lost context. Forgetting them keeps the release below from
        // deleting objects of the new context that happen to have the same numbers.
        instanceCapacity_ = 0;
        instanceBuffers_[0] = instanceBuffers_[1] = 0;
    }
    if (instances <= instanceCapacity_)
        return;
    ReleaseInstanceBuffers();
    instanceCapacity_ = std::max<size_t>(instances * 2, 1024);
    instanceGeneration_ = GraphicsContext::Generation();
    glGenBuffers(2, instanceBuffers_);
    for (uint32_t buffer : instanceBuffers_) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(Shader::InstanceData)), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    RenderStats::GlObjectCreated(2);
}

void RenderSystem::ReleaseInstanceBuffers() {
    if (instanceCapacity_ == 0 || !GraphicsContext::IsLive(instanceGeneration_))
        return;
    glDeleteBuffers(2, instanceBuffers_);
    RenderStats::GlObjectDeleted(2);
    instanceCapacity_ = 0;
}

// Rebuilds the gizmo lines from the enabled components of active objects. Exceptions are caught
// for each component, so one that fails is reported and the others still draw.
void RenderSystem::CollectGizmos() {
    Gizmos::Begin();
    if (Engine::Exists()) {
        for (const auto& object : Engine::Current().ActiveScene().Objects()) {
            if (!object->ActiveInHierarchy())
                continue;
            for (const auto& component : object->Components()) {
                if (!component->Enabled())
                    continue;
                try {
                    ComponentHooks::Gizmos(*component);
                } catch (const std::exception& error) {
                    Engine::ReportFault(*component, "DrawGizmos", error.what());
                }
            }
        }
    }
    Gizmos::End();
}

void RenderSystem::Render() {
    context_.Refresh();
    const glm::ivec2 size = context_.DrawableSize();
    Graphics::SetFrameTarget(context_.Framebuffer(), size);
    // The number is raised first because its parity picks this frame's fence slot and instance
    // buffer throughout the frame.
    ++frameNumber_;
    WaitForFrameSlot();
    if (compileDue_)
        PreparePrograms();
    PrepareNewLines();

    // The wait above has freed this frame's instance buffer, so its ranges are handed out from the
    // start again.
    instancesUsed_ = 0;
    const bool gizmos = gizmos_ || (Engine::Exists() && Engine::Current().EditMode());
    if (gizmos)
        CollectGizmos();
    Collect();
    for (RenderOverlay* overlay : overlays_)
        overlay->PrepareCameras();

    glBindFramebuffer(GL_FRAMEBUFFER, context_.Framebuffer());
    glViewport(0, 0, size.x, size.y);
    if (cameras_.empty()) {
        // Clearing is otherwise left to the cameras, so without one the frame is cleared to black
        // here.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        const DriverCall call;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* camera : cameras_)
        RenderCamera(*camera);

    // Cameras and their image hooks may have left another framebuffer or viewport bound, so both
    // are set again for the overlays.
    glBindFramebuffer(GL_FRAMEBUFFER, context_.Framebuffer());
    glViewport(0, 0, size.x, size.y);
    for (RenderOverlay* overlay : overlays_)
        overlay->DrawOverlay(size);
    glBindVertexArray(0);

    if (keepLastFrame_) {
        const DriverCall call;
        // Read before Present, because the back buffer's contents are not dependable once it has
        // been swapped.
        context_.ReadPixels(pixels_);
    }
    // With an interval of 10, frames 10, 20 and so on are written, the first as frame-000010.png.
    if (screenshotEvery_ > 0 && frameNumber_ % static_cast<uint64_t>(screenshotEvery_) == 0) {
        char name[32];
        std::snprintf(name, sizeof(name), "frame-%06llu.png", static_cast<unsigned long long>(frameNumber_));
        {
            const DriverCall call;
            context_.ReadPixels(pixels_);
        }
        WritePng((std::filesystem::path(screenshotDirectory_) / name).string(), size.x, size.y, pixels_);
    }
    {
        const DriverCall call;
        context_.Present();
    }
    // Marks the end of this frame's commands in the slot that WaitForFrameSlot emptied; the frame
    // two later waits on it.
    fences_[frameNumber_ % 2] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    fenceGeneration_ = GraphicsContext::Generation();
    // Items refer to the queued draws by index, so the queue can go only after every camera has
    // been drawn.
    queued_.clear();
    TemporaryTexturePool::Instance().EndFrame();
}

// Draws one camera's view: shadow map first, then the opaque items, the transparent ones, overlays
// and gizmos. If the camera's object has enabled image hooks, all this goes into a temporary
// texture that RunImageHooks then carries to the screen.
void RenderSystem::RenderCamera(Camera& camera) {
    const glm::ivec2 size = context_.DrawableSize();
    hooks_.clear();
    for (const auto& component : camera.Owner().Components()) {
        // Hooks are kept in the order of the object's components, which is also the order in which
        // they process the image.
        if (component.get() != &camera && component->Enabled() &&
            (component->Type().Steps() & StepImage) != 0)
            hooks_.push_back(component.get());
    }
    RenderTexture* image = nullptr;
    if (!hooks_.empty()) {
        image = RenderTexture::GetTemporary(size.x, size.y, 24, RenderTextureFormat::ARGB32);
        image->MarkWritten();
    }

    DrawState state;
    state.viewProjection = camera.ViewProjectionMatrix();
    state.cameraPosition = camera.GetTransform().Position();
    const float t = static_cast<float>(Time::GameClock());
    // The same clock at four speeds, so shaders need not scale it: t = 10 gives (0.5, 10, 20, 30).
    state.time = {t / 20.0f, t, t * 2.0f, t * 3.0f};
    state.screenParams = {static_cast<float>(size.x), static_cast<float>(size.y),
                          1.0f / static_cast<float>(size.x), 1.0f / static_cast<float>(size.y)};
    if (light_ != nullptr) {
        // Negated, so that the vector points from the surface towards the light.
        state.lightDirection = glm::vec4(-light_->GetTransform().Forward(), 1.0f);
        state.lightColor = ToVec4(light_->color) * light_->intensity;
        state.ambientColor = ToVec4(light_->ambientColor);
        if (light_->shadows != Light::LightShadows::None)
            PrepareShadows(camera, *light_, state);
    }

    // Bound only now, because PrepareShadows leaves its own framebuffer and viewport set.
    glBindFramebuffer(GL_FRAMEBUFFER, image != nullptr ? image->GlFramebuffer() : context_.Framebuffer());
    glViewport(0, 0, size.x, size.y);
    // Clears obey the scissor test and the write masks, so anything an earlier pass left on would
    // keep part of the target from being cleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (camera.clearFlags == Camera::ClearFlags::SolidColor) {
        const Color c = camera.backgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        const DriverCall call;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clearFlags == Camera::ClearFlags::Depth || image != nullptr) {
        const DriverCall call;
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    const glm::vec3 forward = camera.GetTransform().Forward();
    for (DrawItem& item : items_) {
        glm::vec3 position(item.objectToWorld[3]);
        if (item.instanced >= 0)
            position = queued_[static_cast<size_t>(item.instanced)].bounds.center;
        // Depth along the view direction, not straight-line distance: an item 3 to the side and 4
        // ahead gets 4. It is worked out anew for each camera, and is negative behind it.
        item.distance = glm::dot(position - state.cameraPosition, forward);
    }
    // DrawItems culls against these planes, so they have to be those of the current camera before
    // it runs.
    FrustumOf(state.viewProjection, frustum_);
    DrawItems(state, false);
    DrawItems(state, true);
    for (RenderOverlay* overlay : overlays_)
        overlay->DrawInCamera(state);
    if (Gizmos::LineCount() > 0 && (gizmos_ || (Engine::Exists() && Engine::Current().EditMode()))) {
        DrawGizmoLines(state);
    }
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);

    if (image != nullptr)
        RunImageHooks(image);
}

// Draws either the opaque or the transparent items in view. It selects and culls them, sorts them
// so that members of a batch can lie side by side, and passes each run of neighbours to DrawRun.
void RenderSystem::DrawItems(DrawState& state, bool transparent) {
    sorted_.clear();
    for (Batch& batch : batches_)
        batch.distance = std::numeric_limits<float>::max();
    for (const DrawItem& item : items_) {
        if ((item.queue >= TransparentQueue) != transparent)
            continue;
        if (item.cullable && !Intersects(frustum_, item.bounds))
            continue;
        sorted_.push_back(&item);
        if (item.batch >= 0) {
            // Culled items were skipped above, so the nearest distance covers just the members
            // that this camera sees.
            float& nearest = batches_[static_cast<size_t>(item.batch)].distance;
            nearest = std::min(nearest, item.distance);
        }
    }
    // Items sit in items_ in collection order, so their addresses break ties the same way every
    // frame (std::stable_sort would allocate). Opaque batches go whole, at their nearest item.
    auto key = [this, transparent](const DrawItem* item) {
        return !transparent && item->batch >= 0 ? batches_[static_cast<size_t>(item->batch)].distance
                                                : item->distance;
    };
    // The queue decides first, then distance. Opaque batches stay whole: with A at 2 and 9 and B
    // at 5, A's shared key is 2 and the order is A2, A9, B5, which takes two draws instead of
    // three. Transparent items must blend from back to front, so they use their own distance and
    // share a draw only where neighbours happen to be of one batch.
    std::sort(sorted_.begin(), sorted_.end(), [&](const DrawItem* a, const DrawItem* b) {
        if (a->queue != b->queue)
            return a->queue < b->queue;
        const float ka = key(a);
        const float kb = key(b);
        if (ka != kb)
            return transparent ? ka > kb : ka < kb;
        if (!transparent && a->batch != b->batch)
            return a->batch < b->batch;
        if (a->distance != b->distance)
            return transparent ? a->distance > b->distance : a->distance < b->distance;
        return a < b;
    });
    // A run is the half-open range from first to last. Items without a batch form a run of one,
    // and each pass that is not a shadow caster draws the whole run.
    for (size_t first = 0; first < sorted_.size();) {
        const DrawItem& item = *sorted_[first];
        size_t last = first + 1;
        if (item.batch >= 0) {
            while (last < sorted_.size() && sorted_[last]->batch == item.batch &&
                   sorted_[last]->queue == item.queue)
                ++last;
        }
        const Shader& shader = item.material->GetShader();
        for (int pass = 0; pass < shader.PassCount(); ++pass) {
            if (!shader.Pass(pass).IsShadowCaster())
                DrawRun(first, last, state, pass, false);
        }
        first = last;
    }
}

// Draws a run of sorted items with one pass. A single item goes to DrawOne; two or more share a
// batch, so the first one's mesh and material stand for all, and what differs between them travels
// in the instance data.
void RenderSystem::DrawRun(size_t first, size_t last, DrawState& state, int pass, bool shadowCaster) {
    const DrawItem& item = *sorted_[first];
    if (last - first == 1) {
        Mesh* mesh = item.mesh;
        // The strip is built around the camera's position, so it is made again for each camera
        // rather than in Collect.
        if (item.line != nullptr)
            mesh = &item.line->BuildStrip(state.cameraPosition);
        DrawOne(item, state, *mesh, pass);
        return;
    }
    instances_.clear();
    for (size_t i = first; i < last; ++i) {
        const DrawItem& member = *sorted_[i];
        // The colour goes with the instance, so renderers with colours of their own still share
        // one draw.
        const Color color = member.colorOverride ? member.color : member.material->GetColor();
        instances_.push_back(
            {member.objectToWorld, member.worldToObject, {color.r, color.g, color.b, color.a}});
    }
    const uint32_t buffer = instanceBuffers_[frameNumber_ % 2];
    // Runs of 3 and then 5 items take entries 0 to 2 and 3 to 7. No range is reused within the
    // frame, not even by another pass of the same run.
    const size_t base = instancesUsed_;
    instancesUsed_ += instances_.size();
    // Unsynchronised: this range is read by no queued draw (each run takes a fresh one, and the frame
    // that used this buffer before has finished), so the driver need not wait for the draws queued
    // so far in this frame, as a plain buffer update would make it.
    const auto bytes = static_cast<GLsizeiptr>(instances_.size() * sizeof(Shader::InstanceData));
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    void* target =
        glMapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(base * sizeof(Shader::InstanceData)), bytes,
                         GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (target != nullptr) {
        std::memcpy(target, instances_.data(), static_cast<size_t>(bytes));
        glUnmapBuffer(GL_ARRAY_BUFFER);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    ShaderProgram& program = item.material->Apply(pass, Shader::InstancingVariant);
    const ShaderPass& shaderPass = item.material->GetShader().Pass(pass);
    DrawState::ApplyPass(shaderPass, shadowCaster);
    const float valid = state.shadowParams.y;
    // Switches shadows off for this draw by clearing one component. The old value is restored
    // right after the uniforms are set, as the same state serves the runs that follow.
    if (!item.receiveShadows)
        state.shadowParams.y = 0.0f;
    state.SetBuiltins(program, glm::mat4(1.0f));
    state.shadowParams.y = valid;
    state.BindShadowMap(program);
    Mesh& mesh = *item.mesh;
    mesh.Bind();
    BindInstanceAttributes(buffer, base);
    // Each sub-mesh is a separate range of the index buffer, drawn with the same instances and
    // material.
    for (int subMesh = 0; subMesh < mesh.SubMeshCount(); ++subMesh) {
        const int count = mesh.SubMeshIndexCount(subMesh);
        if (count == 0)
            continue;
        const DriverCall call;
        glDrawElementsInstanced(
            Mode(mesh), count, GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<uintptr_t>(mesh.SubMeshOffsetBytes(subMesh))),
            static_cast<GLsizei>(last - first));
        RenderStats::CountDrawCall();
    }
    UnbindInstanceAttributes();
}

// Draws a single item: a mesh, a line's strip, or a queued instanced draw whose counts come from
// an argument buffer. The last kind returns early, so the loop over sub-meshes at the end is for
// plain items only.
void RenderSystem::DrawOne(const DrawItem& item, DrawState& state, Mesh& mesh, int pass) {
    // The particle systems' positions reach the vertex stage as an attribute where it reads no storage
    // buffer: the material takes the keyword once, and keeps it.
    const GpuBuffer* positions = nullptr;
    if (item.instanced >= 0 && positionsAsAttributes_) {
        positions = item.material->GetBuffer(PositionBufferName);
        if (positions != nullptr && !item.material->IsKeywordEnabled(PositionsAttributeKeyword))
            item.material->EnableKeyword(PositionsAttributeKeyword);
    }
    // Comes after the keyword has been enabled, since the program returned here depends on the
    // material's keywords.
    ShaderProgram& program = item.material->Apply(pass);
    const ShaderPass& shaderPass = item.material->GetShader().Pass(pass);
    DrawState::ApplyPass(shaderPass, shaderPass.IsShadowCaster());
    const float valid = state.shadowParams.y;
    if (!item.receiveShadows)
        state.shadowParams.y = 0.0f;
    state.SetBuiltins(program, item.objectToWorld);
    state.shadowParams.y = valid;
    state.BindShadowMap(program);
    if (item.colorOverride) {
        // Apply() set the material's colour; this draw alone shows the renderer's own.
        const ShaderProgram::Uniform* color = program.FindUniform("_Color");
        if (color != nullptr && color->type == GL_FLOAT_VEC4)
            glUniform4f(color->location, item.color.r, item.color.g, item.color.b, item.color.a);
    }
    mesh.Bind();
    if (item.instanced >= 0) {
        const Graphics::InstancedDraw& draw = queued_[static_cast<size_t>(item.instanced)];
        if (positions != nullptr && positions->IsValid()) {
            glBindBuffer(GL_ARRAY_BUFFER, positions->GlName());
            glEnableVertexAttribArray(PositionsAttribute);
            // One vec4 for each instance: the divisor set below advances the attribute once per
            // instance rather than once per vertex.
            glVertexAttribPointer(PositionsAttribute, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), nullptr);
            glVertexAttribDivisor(PositionsAttribute, 1);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        }
        // The instances' entries come from the storage buffer there, by the vertex's index.
        if (!positionsAsAttributes_ && DrawInstancesAsVertices(draw, mesh, program)) {
            // Counted as an indirect draw even though it was issued as a plain one, so the
            // statistics do not depend on the path taken. No attribute needs switching off here,
            // because `positions` is set only on the other path.
            RenderStats::CountIndirectDraw();
            return;
        }
        glBindBuffer(GL_DRAW_INDIRECT_BUFFER, draw.arguments->GlName());
        {
            const DriverCall call;
            glDrawElementsIndirect(
                GL_TRIANGLES, GL_UNSIGNED_INT,
                reinterpret_cast<const void*>(static_cast<uintptr_t>(draw.argumentsOffset)));
        }
        glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
        if (positions != nullptr) {
            // Restores the mesh's vertex array, which other items with the same mesh also draw
            // with.
            glDisableVertexAttribArray(PositionsAttribute);
            glVertexAttribDivisor(PositionsAttribute, 0);
        }
        RenderStats::CountIndirectDraw();
        return;
    }
    for (int subMesh = 0; subMesh < mesh.SubMeshCount(); ++subMesh) {
        const int count = mesh.SubMeshIndexCount(subMesh);
        if (count == 0)
            continue;
        const DriverCall call;
        glDrawElements(
            Mode(mesh), count, GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<uintptr_t>(mesh.SubMeshOffsetBytes(subMesh))));
        RenderStats::CountDrawCall();
    }
}

void RenderSystem::DrawGizmoLines(const DrawState& state) {
    Mesh& mesh = Gizmos::BuildMesh();
    Material& material = GizmoMaterial();
    ShaderProgram& program = material.Apply(0);
    DrawState::ApplyPass(material.GetShader().Pass(0));
    // The identity matrix is used because gizmo lines are drawn without a transform of their own.
    state.SetBuiltins(program, glm::mat4(1.0f));
    mesh.Bind();
    const DriverCall call;
    glDrawElements(GL_LINES, mesh.SubMeshIndexCount(0), GL_UNSIGNED_INT, nullptr);
    RenderStats::CountDrawCall();
}

// Creates the depth texture and its framebuffer once for each context generation; while that
// context lives, later calls return at once.
void RenderSystem::EnsureShadowMap() {
    if (GraphicsContext::IsLive(shadowGeneration_))
        return;
    shadowGeneration_ = GraphicsContext::Generation();
    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, ShadowMapSize, ShadowMapSize);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, sampling returns the result of the depth test rather than the depth, and
    // linear filtering blends neighbouring results, which softens the shadow's edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    const GLenum none = GL_NONE;
    // The framebuffer has a depth attachment only, so colour writing and reading are both switched
    // off.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        throw GraphicsError("the shadow map cannot be drawn into");
    }
    RenderStats::GlObjectCreated(2);
}

void RenderSystem::ReleaseShadowMap() {
    if (!GraphicsContext::IsLive(shadowGeneration_))
        return;
    glDeleteTextures(1, &shadowMap_);
    glDeleteFramebuffers(1, &shadowFramebuffer_);
    RenderStats::GlObjectDeleted(2);
    shadowGeneration_ = 0;
}

// Fits an orthographic map to what the camera sees, draws the casters into it, and fills in the
// shadow fields of `state` last. Where it returns early, those fields keep the values they came
// with.
void RenderSystem::PrepareShadows(Camera& camera, const Light& light, DrawState& state) {
    bool anyCaster = false;
    for (const DrawItem& item : items_)
        anyCaster = anyCaster || (item.castShadows && item.mesh != nullptr);
    if (!anyCaster)
        return;
    EnsureShadowMap();

    // The light looks along its forward axis; the map covers the camera's view out to the shadow
    // distance, deepened towards the light so that every caster in front of the view is inside.
    const glm::mat4 lightView = glm::mat4_cast(glm::inverse(light.GetTransform().Rotation()));
    // A shorter range spends the map's texels on a smaller area: a far plane of 1000 with a shadow
    // distance of 50 covers 50.
    const float farPlane = std::min(camera.farClipPlane, light.shadowDistance);
    const glm::mat4 cameraToWorld = glm::inverse(
        glm::perspective(glm::radians(camera.fieldOfView), camera.Aspect(), camera.nearClipPlane, farPlane) *
        camera.ViewMatrix());
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(std::numeric_limits<float>::lowest());
    // The three bits of the counter choose the signs of x, y and z: corner 5 is binary 101 and
    // gives (1, -1, 1). Each corner of the clip cube is taken back to world space, where the
    // division by w undoes the perspective, and then into light space.
    for (int corner = 0; corner < 8; ++corner) {
        glm::vec4 p = cameraToWorld * glm::vec4((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                                                (corner & 4) ? 1.0f : -1.0f, 1.0f);
        const glm::vec3 lightSpace = glm::vec3(lightView * (p / p.w));
        low = glm::min(low, lightSpace);
        high = glm::max(high, lightSpace);
    }
    // Keeps the view's own lower corner, because `low` is about to be deepened towards the light
    // and snapped to texels. The caster test further down compares against this one.
    const glm::vec3 viewLow = low;
    for (const DrawItem& item : items_) {
        if (!item.castShadows || item.mesh == nullptr)
            continue;
        const Bounds& bounds = item.instanced >= 0 ? queued_[static_cast<size_t>(item.instanced)].bounds
                                                   : item.mesh->GetBounds();
        const glm::mat4 toLight = lightView * item.objectToWorld;
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 offset((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                                   (corner & 4) ? 1.0f : -1.0f);
            const glm::vec3 p = glm::vec3(toLight * glm::vec4(bounds.center + offset * bounds.extents, 1.0f));
            // Casters outside the view's box only matter when they stand between it and the light.
            if (p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y)
                low.z = std::min(low.z, p.z);
        }
    }
    // Whole texels, so that the shadow's edges stay put while the camera moves.
    const float texel = std::max(high.x - low.x, high.y - low.y) / static_cast<float>(ShadowMapSize);
    // A view box without width or height has no texel size to snap to, so there is nothing to map.
    if (texel <= 0.0f)
        return;
    // Snaps the corner down to a multiple of the texel: with a texel of 0.05, 3.12 becomes 3.10.
    // The map is then a square of ShadowMapSize texels, and the extra 1 at either end of z gives
    // the depth range some slack.
    low = glm::vec3(glm::floor(glm::vec2(low) / texel) * texel, low.z - 1.0f);
    high = glm::vec3(glm::vec2(low) + texel * static_cast<float>(ShadowMapSize), high.z + 1.0f);
    const glm::mat4 lightProjection = glm::ortho(low.x, high.x, low.y, high.y, low.z, high.z);
    const glm::mat4 lightViewProjection = lightProjection * lightView;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, ShadowMapSize, ShadowMapSize);
    glDepthMask(GL_TRUE);
    {
        const DriverCall call;
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // A copy, so that the light's view-projection does not replace the camera's in the state used
    // for the visible items.
    DrawState casterState = state;
    casterState.viewProjection = lightViewProjection;
    // A caster matters when its box, seen from the light, overlaps the view's box across the light's
    // rays and is not wholly beyond it.
    sorted_.clear();
    for (const DrawItem& item : items_) {
        if (!item.castShadows || item.mesh == nullptr ||
            item.material->GetShader().FindPass("ShadowCaster") < 0)
            continue;
        const Bounds seen = Transformed(item.bounds, lightView);
        const glm::vec3 lo = seen.Min();
        const glm::vec3 hi = seen.Max();
        // Nothing is rejected for being too near the light, since such an item can still throw its
        // shadow into the view.
        if (hi.x < viewLow.x || lo.x > high.x || hi.y < viewLow.y || lo.y > high.y || lo.z > high.z)
            continue;
        sorted_.push_back(&item);
    }
    // Neighbours of one batch can share a draw. The address settles ties, which keeps the order
    // the same for the same items.
    std::sort(sorted_.begin(), sorted_.end(), [](const DrawItem* a, const DrawItem* b) {
        if (a->batch != b->batch)
            return a->batch < b->batch;
        return a < b;
    });
    for (size_t first = 0; first < sorted_.size();) {
        const DrawItem& item = *sorted_[first];
        size_t last = first + 1;
        // Shadows do not depend on what the items receive: one run per mesh and material.
        if (item.batch >= 0) {
            while (last < sorted_.size() && sorted_[last]->batch >= 0 &&
                   batches_[static_cast<size_t>(sorted_[last]->batch)].mesh == item.mesh &&
                   sorted_[last]->material->BatchesWith(*item.material))
                ++last;
        }
        DrawRun(first, last, casterState, item.material->GetShader().FindPass("ShadowCaster"), true);
        first = last;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);

    const glm::mat4 bias =
        glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    // Moves clip coordinates from -1..1 to 0..1, the range in which the map is sampled: -1 becomes
    // 0, 0 becomes 0.5 and 1 becomes 1.
    state.worldToShadow = bias * lightViewProjection;
    state.shadowParams = {light.shadowStrength, 1.0f, 1.0f / ShadowMapSize, 0.0f};
    state.shadowMap = shadowMap_;
}

// Passes the camera's image through its hooks and owns `image` from here on, releasing it or
// whichever texture replaced it. With three hooks where the second writes nothing, the first fills
// T1, the second's target is released, and the third reads T1 and draws on the screen.
void RenderSystem::RunImageHooks(RenderTexture* image) {
    const glm::ivec2 size = context_.DrawableSize();
    if (frameTarget_ == nullptr)
        frameTarget_ = RenderTexture::ForFramebuffer(context_.Framebuffer(), size.x, size.y);
    else
        frameTarget_->SetFramebuffer(context_.Framebuffer(), size.x, size.y);
    RenderTexture* source = image;
    bool onScreen = false;
    for (size_t i = 0; i < hooks_.size(); ++i) {
        Component* hook = hooks_[i];
        // The last hook draws straight on the screen: no texture to fill and then copy there.
        const bool last = i + 1 == hooks_.size();
        RenderTexture* target =
            last ? frameTarget_.get()
                 : RenderTexture::GetTemporary(source->Width(), source->Height(), 0, source->Format());
        // Comparing the write count before and after tells whether the hook produced anything, and
        // this also holds when it threw.
        const uint64_t before = target->WriteCount();
        try {
            ComponentHooks::RenderImage(*hook, *source, *target);
        } catch (const std::exception& error) {
            Engine::ReportFault(*hook, "OnRenderImage", error.what());
        }
        if (target->WriteCount() != before) {
            if (last) {
                onScreen = true;
            } else {
                // The hook's output is now the input of the next one, so the old source is no
                // longer needed. A target left unwritten is released instead, and the source stays
                // as it was.
                RenderTexture::ReleaseTemporary(source);
                source = target;
            }
        } else if (!last) {
            RenderTexture::ReleaseTemporary(target);
        }
    }
    // When the last hook wrote nothing, the latest image has not reached the screen yet and is
    // copied there now.
    if (!onScreen)
        Graphics::Blit(*source, nullptr);
    RenderTexture::ReleaseTemporary(source);
}

// Uses the pixels that Render stored when frames are being kept, and otherwise reads the
// framebuffer as it stands at the time of the call.
void RenderSystem::SaveScreenshot(const std::string& path) {
    if (!keepLastFrame_)
        context_.ReadPixels(pixels_);
    const glm::ivec2 size = context_.DrawableSize();
    WritePng(path, size.x, size.y, pixels_);
}

void RenderSystem::WritePng(const std::string& path, int width, int height,
                            const std::vector<uint8_t>& rgba) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent);
    // Rows are tightly packed with four bytes a pixel, so a 640-pixel row is 2560 bytes long. stb
    // returns zero on failure, which becomes an exception here.
    if (stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        throw GraphicsError("cannot write the image " + path);
    }
}

}  // namespace engine
