#pragma once

#include <array>
#include <cstdint>
#include <utility>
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
class Component;
class Image;
class InputSystem;
class Material;
class RectTransform;
class RenderSystem;
class SceneObject;
class Text;
class Texture;

/// Lays out, draws and clicks the interface: every active Canvas of the active scene with the
/// RectTransforms below it, each canvas's elements in tree order (children over their parents, later
/// siblings over earlier ones; on one object, in the order of its components).
///
/// The system walks no tree to find them: images, labels, buttons and rectangles join its lists in
/// their enable steps and leave them in their disable steps (or when destroyed). The layout sorts
/// what is listed by canvas and by place in the tree, and keeps that order while nothing it rests on
/// changed: the lists (UiLists::Changes), the active canvases and their modes, and every listed
/// element's transform (Transform::ChangeCount, which a new parent of it or of an ancestor grows).
/// A steady interface thus costs one pass over its lists a layout. An element belongs to the nearest
/// active and enabled canvas above it (never to one on its own object, and to one canvas only where
/// canvases nest), found anew at every layout, so that one moved to another canvas within a frame is drawn
/// and hit-tested on that canvas from that frame's drawing on. An element enabled within a frame's steps is
/// drawn in that frame; one disabled, deactivated or destroyed at once is not; one destroyed at the end of
/// the frame (Destroy) is drawn a last time. Taps see the layout of the frame's start, so such a change is
/// clicked, or no longer clicked, from the next frame on.
///
/// Screen-space canvases are drawn over the finished frame in canvas order. World-space canvases are
/// built once a frame, before the cameras, into one world-space mesh, and drawn inside every
/// camera's pass after its geometry, farthest canvas (by its object's position) first, in one call
/// for each run of quads with one texture (labels of one font in one call).
///
/// Add it to the engine after the InputSystem: in BeginFrame it lays the interface out and, on a
/// press (the primary pointer's or any other finger's), finds the topmost interactable Button of a
/// screen-space canvas under it; a release over the same button clicks it, before the frame's steps
/// run. A cancelled touch clicks nothing.
///
/// A press that begins over such a button is the interface's: the system captures it with the
/// InputSystem (InputSystem::Capture) in the frame it begins, so that the game, which reads Input,
/// sees nothing of it down to its release, wherever it moves. A press that begins anywhere else is
/// the game's for its whole life, even when it moves over a button or is released on one, and
/// clicks nothing.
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
    /// The topmost interactable button of a screen-space canvas under a screen point, or null, by
    /// the last layout.
    Button* ButtonAt(glm::vec2 screenPoint);

private:
    /// A listed element under a listed canvas, with its place in the tree: the sibling indices from
    /// the canvas down (each plus one), then 0 and the component's index on its object, in keys_.
    /// Comparing these in order puts parents before their children and earlier siblings first.
    struct Element {
        enum class Kind : uint8_t { Image, Text, Button };
        Component* component;
        Kind kind;
        bool world;       // on a world-space canvas
        uint32_t canvas;  // index in canvases_
        uint32_t keyBegin;
        uint32_t keyLength;
    };
    /// A press of a finger other than the primary pointer's that began on a button.
    struct FingerPress {
        int fingerId = -1;
        Ref<Button> button;
    };
    /// As many as the input system tracks touches at once.
    static constexpr size_t MaxFingerPresses = 10;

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
    /// A world-space canvas: its elements in elements_ and its batches in world_.
    struct WorldCanvas {
        Canvas* canvas;
        size_t firstElement;
        size_t elementCount;
        size_t firstBatch;
        size_t batchCount;
        float distance;  // squared, from the camera being drawn
    };

    void CollectCanvases();
    /// The index in canvases_ of the canvas on `object`, or -1.
    int ListedCanvas(const SceneObject& object) const;
    /// The canvas an element on `object` belongs to, or -1; with `key`, appends the object's place
    /// below it to keys_.
    int CanvasOf(const SceneObject& object, bool key);
    /// Nothing that the order of elements_ and the choice of laidOut_ rest on changed since they
    /// were made.
    bool OrderCurrent() const;
    void CollectElements();
    void Collect(Component& component, Element::Kind kind);
    /// What OrderCurrent compares with, after the layout has moved what it moves.
    void RecordOrderInputs();
    /// Lays out again when an element joined or left a list since the last layout.
    void Refresh();
    void PressFingers(InputSystem& input);
    void Release(Button* pressed, glm::vec2 point);
    void AddElement(Geometry& geometry, const Element& element);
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
    std::vector<Canvas*> canvases_;                  // every canvas, in canvas order
    std::vector<Element> elements_;                  // by canvas, each canvas's in draw order
    std::vector<uint32_t> keys_;                     // the elements' places in the tree
    std::vector<RectTransform*> laidOut_;            // the listed rectangles under a listed canvas
    std::vector<std::pair<size_t, size_t>> ranges_;  // each canvas's first element and count
    // What the order was made from: the canvases with their modes, the lists' change count and the
    // listed elements' transform change counts, in list order.
    std::vector<std::pair<Canvas*, bool>> orderCanvases_;
    uint64_t orderChanges_ = 0;
    std::vector<uint64_t> orderCounts_;
    bool ordered_ = false;
    std::vector<WorldCanvas> worldCanvases_;
    uint64_t laidOutAt_ = 0;  // UiLists::Changes() at the last layout
    bool prepared_ = false;   // laid out this frame before the cameras
    glm::vec4 safeArea_{0.0f};
    Ref<Button> pressed_;  // the primary pointer's
    std::array<FingerPress, MaxFingerPresses> fingerPresses_{};

    Geometry screen_{"UI"};
    Geometry world_{"WorldUI"};
    std::vector<uint32_t> drawIndices_;      // world_'s quads in the order of the camera being drawn
    std::vector<Batch> drawBatches_;         // their runs of one texture
    std::vector<uint32_t> uploadedIndices_;  // what world_'s mesh holds
};

}  // namespace engine
