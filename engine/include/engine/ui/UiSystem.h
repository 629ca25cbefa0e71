#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderOverlay.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

class Button;
class Canvas;
class Image;
class Material;
class RenderSystem;
class SceneObject;
class Text;
class Texture;

/// Lays out, draws and clicks the interface: every active Canvas of the active scene with the
/// RectTransforms below it, each canvas's elements in tree order (children over their parents, later
/// siblings over earlier ones).
///
/// Screen-space canvases are drawn over the finished frame in canvas order. World-space canvases are
/// built once a frame, before the cameras, into one world-space mesh, and drawn inside every
/// camera's pass after its geometry, farthest canvas (by its object's position) first, in one call
/// for each run of quads with one texture (labels of one font in one call).
///
/// Add it to the engine after the InputSystem: in BeginFrame it lays the interface out and, on a
/// press, finds the topmost interactable Button of a screen-space canvas under the pointer; a release
/// over the same button clicks it, before the frame's steps run.
class UiSystem : public EngineSystem, public RenderOverlay {
public:
    /// Draws in and over `renderer`'s frames.
    explicit UiSystem(RenderSystem& renderer);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    void BeginFrame() override;
    void PrepareCameras() override;
    void DrawInCamera(const DrawState& state) override;
    void DrawOverlay(glm::ivec2 size) override;

    /// The screen's safe area, (x, y, width, height) in screen pixels from the bottom-left, that every
    /// screen-space canvas is laid out in from the next layout on; empty (the default): the whole
    /// screen. The platform sets it where it tells what notches and system bars cover.
    void SetSafeArea(glm::vec4 area) { safeArea_ = area; }
    glm::vec4 SafeArea() const { return safeArea_; }

    /// Applies every screen-space canvas's placement and every element's anchors (see RectTransform).
    void Layout();
    /// The topmost interactable button of a screen-space canvas under a screen point, or null.
    Button* ButtonAt(glm::vec2 screenPoint);

private:
    struct Batch {
        Texture* texture;
        bool alphaTexture;
        uint32_t firstIndex;
        uint32_t indexCount;
    };
    /// Quads in world coordinates (screen pixels for the screen-space interface), in draw order.
    struct Geometry {
        explicit Geometry(const char* name) : mesh(name) {}
        Mesh mesh;
        std::vector<glm::vec3> positions;
        std::vector<glm::vec2> uvs;
        std::vector<glm::vec4> colors;
        std::vector<uint32_t> indices;
        std::vector<Batch> batches;
        size_t sealed = 0;  // batches before this one take no more quads
        void Clear();
        void Upload();
        void Reserve(size_t quads);
    };
    static constexpr size_t ReservedQuads = 1024;
    /// A world-space canvas: its elements in worldOrder_ and its batches in world_.
    struct WorldCanvas {
        Canvas* canvas;
        size_t firstElement;
        size_t firstBatch;
        size_t batchCount;
        float distance;  // squared, from the camera being drawn
    };

    void CollectCanvases();
    void Walk(SceneObject& object, std::vector<SceneObject*>& into);
    void AddElement(Geometry& geometry, const SceneObject& object);
    void AddImage(Geometry& geometry, const Image& image);
    void AddText(Geometry& geometry, const Text& text);
    static void Quad(Geometry& geometry, const glm::mat4& toWorld, glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo,
                     glm::vec2 uvHi, glm::vec4 color, Texture* texture, bool alphaTexture);
    /// The material's uniforms that change between batches.
    struct Pass {
        const ShaderProgram::Uniform* mainTex;
        const ShaderProgram::Uniform* alphaTexture;
    };
    static Pass BeginDraw(Geometry& geometry, Material& material, const DrawState& state);
    static void DrawBatches(const Pass& pass, const std::vector<Batch>& batches, size_t firstBatch,
                            size_t batchCount);
    static void EndDraw();

    RenderSystem& renderer_;
    std::vector<Canvas*> canvases_;    // every canvas, in canvas order
    std::vector<SceneObject*> order_;  // screen-space elements in draw order, for hit tests
    std::vector<WorldCanvas> worldCanvases_;
    std::vector<SceneObject*> worldOrder_;
    bool prepared_ = false;  // laid out this frame before the cameras
    glm::vec4 safeArea_{0.0f};
    Ref<Button> pressed_;

    Geometry screen_{"UI"};
    Geometry world_{"WorldUI"};
    std::vector<uint32_t> drawIndices_;      // world_'s quads in the order of the camera being drawn
    std::vector<Batch> drawBatches_;         // their runs of one texture
    std::vector<uint32_t> uploadedIndices_;  // what world_'s mesh holds
};

}  // namespace engine
