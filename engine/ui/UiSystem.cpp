#include "engine/ui/UiSystem.h"

#include <algorithm>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/DrawState.h"
#include "engine/render/Material.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

Material& UiMaterial() {
    static std::shared_ptr<Material> material = Material::Create("UI");
    return *material;
}

Material& WorldUiMaterial() {
    static std::shared_ptr<Material> material = Material::Create("UIWorld");
    return *material;
}

glm::vec4 ToVec4(Color color) {
    return {color.r, color.g, color.b, color.a};
}

}  // namespace

UiSystem::UiSystem(RenderSystem& renderer) : renderer_(renderer) {
    renderer_.AddOverlay(*this);
    canvases_.reserve(8);
    order_.reserve(256);
    worldCanvases_.reserve(64);
    worldOrder_.reserve(256);
    screen_.batches.reserve(64);
    world_.batches.reserve(128);
    drawBatches_.reserve(128);
    drawIndices_.reserve(16384);
    uploadedIndices_.reserve(16384);
    // Panels that fill up over a few seconds (a reward's icons, a count) add quads frame after frame.
    for (Geometry* geometry : {&screen_, &world_})
        geometry->Reserve(ReservedQuads);
}

UiSystem::~UiSystem() {
    renderer_.RemoveOverlay(*this);
}

void UiSystem::CollectCanvases() {
    canvases_.clear();
    // An object moved under an inactive parent keeps its canvas listed until it is active again.
    for (Canvas* canvas : Canvas::EnabledCanvases()) {
        if (canvas->Owner().ActiveInHierarchy())
            canvases_.push_back(canvas);
    }
    // Insertion sort: stable, without std::stable_sort's temporary buffer.
    for (size_t i = 1; i < canvases_.size(); ++i) {
        for (size_t j = i; j > 0 && canvases_[j]->sortingOrder < canvases_[j - 1]->sortingOrder; --j) {
            std::swap(canvases_[j], canvases_[j - 1]);
        }
    }
}

void UiSystem::Layout() {
    CollectCanvases();
    order_.clear();
    worldOrder_.clear();
    worldCanvases_.clear();
    for (Canvas* canvas : canvases_) {
        if (canvas->IsWorldSpace()) {
            worldCanvases_.push_back({canvas, worldOrder_.size(), 0, 0, 0.0f});
            Walk(canvas->Owner(), worldOrder_);
        } else {
            canvas->Place(safeArea_);
            Walk(canvas->Owner(), order_);
        }
    }
}

void UiSystem::Walk(SceneObject& object, std::vector<SceneObject*>& into) {
    Transform& transform = object.GetTransform();
    for (size_t i = 0; i < transform.ChildCount(); ++i) {
        SceneObject& child = transform.Child(i).Owner();
        if (!child.ActiveSelf())
            continue;
        if (auto* rect = child.GetComponent<RectTransform>())
            rect->Layout();
        into.push_back(&child);
        Walk(child, into);
    }
}

Button* UiSystem::ButtonAt(glm::vec2 screenPoint) {
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        Button* button = (*it)->GetComponent<Button>();
        if (button == nullptr || !button->Enabled() || !button->interactable)
            continue;
        const RectTransform* rect = (*it)->GetComponent<RectTransform>();
        if (rect != nullptr && rect->Contains(screenPoint))
            return button;
    }
    return nullptr;
}

void UiSystem::BeginFrame() {
    if (!Input::PrimaryDown() && !Input::PrimaryUp())
        return;
    Layout();
    const glm::vec2 pointer = Input::PointerPosition();
    if (Input::PrimaryDown())
        pressed_ = ButtonAt(pointer);
    if (Input::PrimaryUp()) {
        Button* pressed = pressed_.Get();
        pressed_ = nullptr;
        if (pressed != nullptr && ButtonAt(pointer) == pressed) {
            try {
                pressed->Click();
            } catch (const std::exception& error) {
                Engine::ReportFault(*pressed, "Click", error.what());
            }
        }
    }
}

void UiSystem::Geometry::Clear() {
    positions.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    batches.clear();
    sealed = 0;
}

void UiSystem::Geometry::Reserve(size_t quads) {
    positions.reserve(4 * quads);
    uvs.reserve(4 * quads);
    colors.reserve(4 * quads);
    indices.reserve(6 * quads);
    mesh.Reserve(4 * quads, 6 * quads, Mesh::ReserveUvs | Mesh::ReserveColors);
}

void UiSystem::Geometry::Upload() {
    mesh.Clear();
    mesh.SetVertices(positions);
    mesh.SetUVs(uvs);
    mesh.SetColors(colors);
    mesh.SetTriangles(indices, 0, false);
}

void UiSystem::Quad(Geometry& geometry, const glm::mat4& toWorld, glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo,
                    glm::vec2 uvHi, glm::vec4 color, Texture* texture, bool alphaTexture) {
    std::vector<Batch>& batches = geometry.batches;
    if (batches.size() == geometry.sealed || batches.back().texture != texture ||
        batches.back().alphaTexture != alphaTexture) {
        batches.push_back({texture, alphaTexture, static_cast<uint32_t>(geometry.indices.size()), 0});
    }
    const auto base = static_cast<uint32_t>(geometry.positions.size());
    auto add = [&](float x, float y, float u, float v) {
        geometry.positions.push_back(glm::vec3(toWorld * glm::vec4(x, y, 0.0f, 1.0f)));
        geometry.uvs.push_back({u, v});
        geometry.colors.push_back(color);
    };
    add(lo.x, lo.y, uvLo.x, uvLo.y);
    add(lo.x, hi.y, uvLo.x, uvHi.y);
    add(hi.x, hi.y, uvHi.x, uvHi.y);
    add(hi.x, lo.y, uvHi.x, uvLo.y);
    geometry.indices.insert(geometry.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    batches.back().indexCount += 6;
}

void UiSystem::AddElement(Geometry& geometry, const SceneObject& object) {
    if (!object.ActiveInHierarchy())
        return;
    for (const auto& component : object.Components()) {
        if (!component->Enabled())
            continue;
        if (const auto* image = dynamic_cast<const Image*>(component.get()))
            AddImage(geometry, *image);
        else if (const auto* text = dynamic_cast<const Text*>(component.get()))
            AddText(geometry, *text);
    }
}

void UiSystem::AddImage(Geometry& geometry, const Image& image) {
    const RectTransform* rect = image.Owner().GetComponent<RectTransform>();
    if (rect == nullptr)
        return;
    glm::vec2 lo = rect->LocalMin();
    glm::vec2 hi = rect->LocalMax();
    float u = 1.0f;
    if (image.type == Image::Type::Filled) {
        u = std::clamp(image.fillAmount, 0.0f, 1.0f);
        if (u <= 0.0f)
            return;
        hi.x = lo.x + (hi.x - lo.x) * u;
    }
    Texture* texture = image.texture ? image.texture.get() : Texture2D::White().get();
    Quad(geometry, image.GetTransform().LocalToWorldMatrix(), lo, hi, {0, 0}, {u, 1}, ToVec4(image.color),
         texture, false);
}

void UiSystem::AddText(Geometry& geometry, const Text& text) {
    const RectTransform* rect = text.Owner().GetComponent<RectTransform>();
    if (rect == nullptr || text.text.empty())
        return;
    const Font& font = Font::Default();
    const float size = text.fontSize;
    const glm::vec2 lo = rect->LocalMin();
    const glm::vec2 hi = rect->LocalMax();
    const int anchor = static_cast<int>(text.alignment);
    const int column = anchor % 3;  // left, centre, right
    const int row = anchor / 3;     // upper, middle, lower
    const std::string_view all = text.text;
    int lines = 1;
    for (char c : all)
        lines += c == '\n' ? 1 : 0;
    const float blockHeight =
        size * (font.Ascent() + font.Descent()) + size * font.LineHeight() * static_cast<float>(lines - 1);
    float top = hi.y;
    if (row == 1)
        top = (lo.y + hi.y) * 0.5f + blockHeight * 0.5f;
    if (row == 2)
        top = lo.y + blockHeight;
    float baseline = top - size * font.Ascent();
    const glm::mat4 toWorld = text.GetTransform().LocalToWorldMatrix();
    const glm::vec4 color = ToVec4(text.color);
    Texture* atlas = font.Atlas().get();
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos)
            end = all.size();
        const std::string_view line = all.substr(start, end - start);
        const float width = font.LineWidth(line) * size;
        float pen = lo.x;
        if (column == 1)
            pen = (lo.x + hi.x) * 0.5f - width * 0.5f;
        if (column == 2)
            pen = hi.x - width;
        for (size_t i = 0; i < line.size();) {
            const Font::Glyph& glyph = font.GetGlyph(NextCodepoint(line, i));
            if (glyph.max.x > glyph.min.x) {
                Quad(geometry, toWorld, glm::vec2(pen, baseline) + glyph.min * size,
                     glm::vec2(pen, baseline) + glyph.max * size, glyph.uvMin, glyph.uvMax, color, atlas,
                     true);
            }
            pen += glyph.advance * size;
        }
        baseline -= size * font.LineHeight();
        start = end + 1;
    }
}

UiSystem::Pass UiSystem::BeginDraw(Geometry& geometry, Material& material, const DrawState& state) {
    ShaderProgram& program = material.Apply(0);
    DrawState::ApplyPass(material.GetShader().Pass(0));
    state.SetBuiltins(program, glm::mat4(1.0f));
    geometry.mesh.Bind();
    return {program.FindUniform("_MainTex"), program.FindUniform("_AlphaTexture")};
}

void UiSystem::DrawBatches(const Pass& pass, const std::vector<Batch>& batches, size_t firstBatch,
                           size_t batchCount) {
    for (size_t i = firstBatch; i < firstBatch + batchCount; ++i) {
        const Batch& batch = batches[i];
        if (pass.mainTex != nullptr) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(pass.mainTex->textureUnit));
            glBindTexture(batch.texture->GlTarget(), batch.texture->GlName());
            glActiveTexture(GL_TEXTURE0);
        }
        if (pass.alphaTexture != nullptr)
            glUniform1f(pass.alphaTexture->location, batch.alphaTexture ? 1.0f : 0.0f);
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<uintptr_t>(batch.firstIndex) * sizeof(uint32_t)));
        RenderStats::CountDrawCall();
    }
}

void UiSystem::EndDraw() {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void UiSystem::PrepareCameras() {
    Layout();
    prepared_ = true;
    world_.Clear();
    for (WorldCanvas& entry : worldCanvases_) {
        world_.sealed = world_.batches.size();
        entry.firstBatch = world_.batches.size();
        const size_t end = &entry == &worldCanvases_.back() ? worldOrder_.size() : (&entry + 1)->firstElement;
        for (size_t i = entry.firstElement; i < end; ++i)
            AddElement(world_, *worldOrder_[i]);
        entry.batchCount = world_.batches.size() - entry.firstBatch;
    }
    if (!world_.indices.empty()) {
        world_.Upload();
        uploadedIndices_ = world_.indices;
    }
}

void UiSystem::DrawInCamera(const DrawState& state) {
    if (world_.indices.empty())
        return;
    for (WorldCanvas& entry : worldCanvases_) {
        const glm::vec3 offset = entry.canvas->GetTransform().Position() - state.cameraPosition;
        entry.distance = glm::dot(offset, offset);
    }
    // Farthest first, so that nearer labels blend over farther ones; batches break exact ties the
    // same way every frame.
    std::sort(worldCanvases_.begin(), worldCanvases_.end(), [](const WorldCanvas& a, const WorldCanvas& b) {
        if (a.distance != b.distance)
            return a.distance > b.distance;
        return a.firstBatch < b.firstBatch;
    });
    // The canvases' quads in this order, one batch for each run of one texture: labels of one font
    // draw in one call however many canvases hold them.
    drawIndices_.clear();
    drawBatches_.clear();
    for (const WorldCanvas& entry : worldCanvases_) {
        for (size_t i = entry.firstBatch; i < entry.firstBatch + entry.batchCount; ++i) {
            const Batch& batch = world_.batches[i];
            if (drawBatches_.empty() || drawBatches_.back().texture != batch.texture ||
                drawBatches_.back().alphaTexture != batch.alphaTexture) {
                drawBatches_.push_back(
                    {batch.texture, batch.alphaTexture, static_cast<uint32_t>(drawIndices_.size()), 0});
            }
            drawIndices_.insert(drawIndices_.end(), world_.indices.begin() + batch.firstIndex,
                                world_.indices.begin() + batch.firstIndex + batch.indexCount);
            drawBatches_.back().indexCount += batch.indexCount;
        }
    }
    if (drawIndices_ != uploadedIndices_) {
        world_.mesh.SetTriangles(drawIndices_, 0, false);
        uploadedIndices_ = drawIndices_;
    }
    const Pass pass = BeginDraw(world_, WorldUiMaterial(), state);
    DrawBatches(pass, drawBatches_, 0, drawBatches_.size());
    EndDraw();
}

void UiSystem::DrawOverlay(glm::ivec2 size) {
    if (!prepared_)
        Layout();
    prepared_ = false;
    screen_.Clear();
    for (const SceneObject* object : order_)
        AddElement(screen_, *object);
    if (screen_.indices.empty())
        return;
    screen_.Upload();
    DrawState state;
    state.viewProjection =
        glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, static_cast<float>(size.y), -1.0f, 1.0f);
    const Pass pass = BeginDraw(screen_, UiMaterial(), state);
    DrawBatches(pass, screen_.batches, 0, screen_.batches.size());
    EndDraw();
}

}  // namespace engine
