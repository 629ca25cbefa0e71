#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderOverlay.h"

namespace engine {

class Button;
class Canvas;
class Image;
class RenderSystem;
class SceneObject;
class Text;
class Texture;

/// Lays out, draws and clicks the screen-space interface: every active Canvas of the active scene
/// with the RectTransforms below it, drawn over the finished frame in canvas order, each canvas's
/// elements in tree order (children over their parents, later siblings over earlier ones).
///
/// Add it to the engine after the InputSystem: in BeginFrame it lays the interface out and, on a
/// press, finds the topmost interactable Button under the pointer; a release over the same button
/// clicks it, before the frame's steps run.
class UiSystem : public EngineSystem, public RenderOverlay {
public:
    /// Draws over `renderer`'s frames.
    explicit UiSystem(RenderSystem& renderer);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    void BeginFrame() override;
    void DrawOverlay(glm::ivec2 size) override;

    /// Applies every canvas's placement and every element's anchors (see RectTransform).
    void Layout();
    /// The topmost interactable button under a screen point, or null.
    Button* ButtonAt(glm::vec2 screenPoint);

private:
    struct Batch {
        Texture* texture;
        bool alphaTexture;
        uint32_t firstIndex;
        uint32_t indexCount;
    };

    void CollectCanvases();
    void Walk(SceneObject& object);
    void AddImage(const Image& image);
    void AddText(const Text& text);
    void Quad(const glm::mat4& toWorld, glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo, glm::vec2 uvHi, glm::vec4 color,
              Texture* texture, bool alphaTexture);

    RenderSystem& renderer_;
    std::vector<Canvas*> canvases_;
    std::vector<SceneObject*> order_;  // elements in draw order, for hit tests
    Ref<Button> pressed_;

    Mesh mesh_{"UI"};
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec2> uvs_;
    std::vector<glm::vec4> colors_;
    std::vector<uint32_t> indices_;
    std::vector<Batch> batches_;
};

}  // namespace engine
