/*
 * Lays out the interface, turns presses and releases into button clicks, and draws screen and
 * world canvases as batched quads. Layout gathers the active canvases, places rectangles and keeps
 * one sorted element list that both drawing and hit tests read. That list holds raw pointers, so
 * Refresh must run after code that may destroy elements and before they are used again. World
 * canvases are built once in PrepareCameras and reordered for each camera in DrawInCamera; screen
 * canvases are built and drawn in DrawOverlay.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/render/DrawState.h"
#include "engine/render/DriverCall.h"
#include "engine/render/Gles.h"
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
#include "engine/ui/detail/UiLists.h"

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
    static_assert(MaxFingerPresses == static_cast<size_t>(InputSystem::MaxTouches));
    renderer_.AddOverlay(*this);
    canvases_.reserve(8);
    elements_.reserve(512);
    keys_.reserve(4096);
    laidOut_.reserve(512);
    ranges_.reserve(8);
    orderCanvases_.reserve(8);
    orderCounts_.reserve(1024);
    worldCanvases_.reserve(64);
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
        ENGINE_ASSERT(canvas->Enabled(), "only enabled canvases are listed: disabling one takes it off");
        if (canvas->Owner().ActiveInHierarchy())
            canvases_.push_back(canvas);
    }
    // Insertion sort: stable, without std::stable_sort's temporary buffer.
    for (size_t i = 1; i < canvases_.size(); ++i) {
        // The strict comparison leaves canvases of equal sortingOrder in list order: orders 0, 5,
        // 0 become 0, 0, 5 with the two zeros unswapped.
        for (size_t j = i; j > 0 && canvases_[j]->sortingOrder < canvases_[j - 1]->sortingOrder; --j) {
            std::swap(canvases_[j], canvases_[j - 1]);
        }
    }
    ENGINE_ASSERT(canvases_.size() <= Canvas::EnabledCanvases().size(), "the drawn canvases are listed ones");
}

// The steps depend on each other: screen canvases are placed before the rectangles that read their
// size, and the element order is rebuilt only when one of its inputs changed, while positions are
// laid out on each call.
void UiSystem::Layout() {
    CollectCanvases();
    for (Canvas* canvas : canvases_) {
        if (!canvas->IsWorldSpace())
            canvas->Place(safeArea_);
    }
    if (!OrderCurrent())
        CollectElements();
    // A rectangle's layout reads only its parent's fields and the canvas's placement, so the order
    // of the list does not matter.
    for (RectTransform* rect : laidOut_) {
        if (rect->Owner().ActiveInHierarchy())
            rect->Layout();
    }
    // Recorded after the rectangles have moved, so that whatever their own position writes did to
    // the change counts is not taken for a new change by the next OrderCurrent.
    RecordOrderInputs();
    worldCanvases_.clear();
    for (size_t c = 0; c < canvases_.size(); ++c) {
        // The batch range and distance start at zero; PrepareCameras fills in the first and
        // DrawInCamera the second.
        if (canvases_[c]->IsWorldSpace())
            worldCanvases_.push_back({canvases_[c], ranges_[c].first, ranges_[c].second, 0, 0, 0.0f});
    }
    laidOutAt_ = UiLists::Changes();
}

namespace {

template <class T>
bool CountsMatch(const std::vector<T*>& list, const std::vector<uint64_t>& counts, size_t& next) {
    // The index runs on from one list to the next, as the counts of four lists lie end to end in
    // one vector. The caller has compared the total length first, which keeps it in range.
    for (const T* item : list) {
        if (item->GetTransform().ChangeCount() != counts[next++])
            return false;
    }
    return true;
}

template <class T>
void AppendCounts(const std::vector<T*>& list, std::vector<uint64_t>& counts) {
    for (const T* item : list)
        counts.push_back(item->GetTransform().ChangeCount());
}

}  // namespace

// Tells whether the sorted elements still hold, going from cheap checks to the walk over the
// transforms' change counts. A changed sortingOrder needs no check of its own: it matters only if
// it alters the sequence of canvases, which the pairwise comparison sees.
bool UiSystem::OrderCurrent() const {
    if (!ordered_ || UiLists::Changes() != orderChanges_ || canvases_.size() != orderCanvases_.size())
        return false;
    for (size_t i = 0; i < canvases_.size(); ++i) {
        if (canvases_[i] != orderCanvases_[i].first ||
            canvases_[i]->IsWorldSpace() != orderCanvases_[i].second)
            return false;
    }
    const size_t listed = UiLists::Images().size() + UiLists::Texts().size() + UiLists::Buttons().size() +
                          UiLists::RectTransforms().size();
    if (listed != orderCounts_.size())
        return false;
    size_t next = 0;
    return CountsMatch(UiLists::Images(), orderCounts_, next) &&
           CountsMatch(UiLists::Texts(), orderCounts_, next) &&
           CountsMatch(UiLists::Buttons(), orderCounts_, next) &&
           CountsMatch(UiLists::RectTransforms(), orderCounts_, next);
}

void UiSystem::RecordOrderInputs() {
    ordered_ = true;
    orderChanges_ = UiLists::Changes();
    orderCanvases_.clear();
    for (Canvas* canvas : canvases_)
        orderCanvases_.emplace_back(canvas, canvas->IsWorldSpace());
    // The lists must be appended in the order in which OrderCurrent compares them, since nothing
    // in the vector marks where one ends.
    orderCounts_.clear();
    AppendCounts(UiLists::Images(), orderCounts_);
    AppendCounts(UiLists::Texts(), orderCounts_);
    AppendCounts(UiLists::Buttons(), orderCounts_);
    AppendCounts(UiLists::RectTransforms(), orderCounts_);
}

int UiSystem::ListedCanvas(const SceneObject& object) const {
    for (size_t i = 0; i < canvases_.size(); ++i) {
        if (&canvases_[i]->Owner() == &object)
            return static_cast<int>(i);
    }
    return -1;
}

// Climbs from the object to the nearest listed canvas above it and returns that canvas's index, or
// -1. The search starts at the parent, so an element on a canvas's own object belongs to an outer
// canvas, if there is one. With key set, the sibling indices passed on the way are appended even
// when no canvas is found.
int UiSystem::CanvasOf(const SceneObject& object, bool key) {
    for (const Transform* t = &object.GetTransform(); t->Parent() != nullptr; t = t->Parent()) {
        // Adding one keeps 0 free for the end mark that Collect appends.
        if (key)
            keys_.push_back(static_cast<uint32_t>(t->SiblingIndex()) + 1);
        const int canvas = ListedCanvas(t->Parent()->Owner());
        if (canvas >= 0)
            return canvas;
    }
    return -1;
}

void UiSystem::Collect(Component& component, Element::Kind kind) {
    // Whether the object is active is asked where the element is used, so that the order need not
    // follow activity.
    const SceneObject& owner = component.Owner();
    const size_t begin = keys_.size();
    const int canvas = CanvasOf(owner, true);
    if (canvas < 0) {
        // Drops the part of a key that CanvasOf pushed before it ran out of parents.
        keys_.resize(begin);
        return;
    }
    // The climb went from leaf to root, but tree order compares from the root down. A component at
    // index 3, on sibling 2 of a panel that is sibling 1 under the canvas, climbs as {3, 2} and
    // ends as {2, 3, 0, 3}.
    std::reverse(keys_.begin() + static_cast<std::ptrdiff_t>(begin), keys_.end());
    const auto& components = owner.Components();
    size_t index = 0;
    while (index < components.size() && components[index].get() != &component)
        ++index;
    // The 0 is below any sibling entry, so a parent sorts before its children: the panel's own
    // component at index 1 has {2, 0, 1}, which comes before {2, 3, 0, 3}. The component index
    // then orders elements on one object.
    keys_.push_back(0);
    keys_.push_back(static_cast<uint32_t>(index));
    // The key is stored as an offset and a length, since later pushes may reallocate the vector.
    elements_.push_back({&component, kind, canvases_[static_cast<size_t>(canvas)]->IsWorldSpace(),
                         static_cast<uint32_t>(canvas), static_cast<uint32_t>(begin),
                         static_cast<uint32_t>(keys_.size() - begin)});
}

void UiSystem::CollectElements() {
    laidOut_.clear();
    for (RectTransform* rect : UiLists::RectTransforms()) {
        // Inactive rectangles are kept as well; Layout skips them, and they need no new collection
        // when they become active.
        if (CanvasOf(rect->Owner(), false) >= 0)
            laidOut_.push_back(rect);
    }
    elements_.clear();
    keys_.clear();
    for (Image* image : UiLists::Images())
        Collect(*image, Element::Kind::Image);
    for (Text* text : UiLists::Texts())
        Collect(*text, Element::Kind::Text);
    for (Button* button : UiLists::Buttons())
        Collect(*button, Element::Kind::Button);
    // No two elements share a key (each ends with its component's index), so the order is total.
    std::sort(elements_.begin(), elements_.end(), [this](const Element& a, const Element& b) {
        if (a.canvas != b.canvas)
            return a.canvas < b.canvas;
        const auto keyA = keys_.begin() + a.keyBegin;
        const auto keyB = keys_.begin() + b.keyBegin;
        return std::lexicographical_compare(keyA, keyA + a.keyLength, keyB, keyB + b.keyLength);
    });
    // Elements are now grouped by canvas, so one pass finds the ranges, and a canvas without
    // elements gets an empty one to keep the indices parallel: elements of canvases 0, 0, 2 give
    // (0, 2), (2, 0), (2, 1).
    ranges_.clear();
    size_t next = 0;
    for (size_t c = 0; c < canvases_.size(); ++c) {
        const size_t first = next;
        while (next < elements_.size() && elements_[next].canvas == c)
            ++next;
        ranges_.emplace_back(first, next - first);
    }
}

void UiSystem::Refresh() {
    if (UiLists::Changes() != laidOutAt_)
        Layout();
}

// Walks the draw order backwards, so the button drawn last wins where two overlap. Images and
// texts are passed over and do not block a button beneath them, and buttons on world canvases are
// not hit. It reads the elements of the last layout, which must still be current.
Button* UiSystem::ButtonAt(glm::vec2 screenPoint) {
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        if (it->kind != Element::Kind::Button || it->world)
            continue;
        auto* button = static_cast<Button*>(it->component);
        if (!button->Enabled() || !button->interactable || !button->Owner().ActiveInHierarchy())
            continue;
        const RectTransform* rect = button->Owner().GetComponent<RectTransform>();
        if (rect != nullptr && rect->Contains(screenPoint))
            return button;
    }
    return nullptr;
}

void UiSystem::Release(Button* pressed, glm::vec2 point) {
    // The finger must come up over the button it went down on; sliding off before the release
    // gives no click.
    if (pressed == nullptr || ButtonAt(point) != pressed)
        return;
    try {
        pressed->Click();
    } catch (const std::exception& error) {
        Engine::ReportFault(*pressed, "Click", error.what());
    }
    // The operation may have destroyed elements that the next hit test would read.
    Refresh();
}

// Handles the fingers other than the primary one, each with its own remembered button, so that
// several buttons can be held at once. The caller has laid the interface out, and Release
// refreshes it after a click, so the next finger in the loop tests current elements.
void UiSystem::PressFingers(InputSystem& input) {
    for (int i = 0; i < input.TouchCount(); ++i) {
        const Touch& touch = input.GetTouch(i);
        if (touch.fingerId == 0)
            continue;  // the primary pointer
        FingerPress* held = nullptr;
        for (FingerPress& press : fingerPresses_) {
            if (press.fingerId == touch.fingerId)
                held = &press;
        }
        if (touch.phase == TouchPhase::Began) {
            Button* button = ButtonAt(touch.position);
            if (button == nullptr) {
                // A new touch on empty space forgets a press still remembered under the same
                // finger id.
                if (held != nullptr)
                    *held = {};
                continue;
            }
            if (held == nullptr) {
                // A finger that went without an end (the app went to the background) holds no room.
                for (FingerPress& press : fingerPresses_) {
                    bool down = false;
                    for (int j = 0; j < input.TouchCount(); ++j)
                        down = down || input.GetTouch(j).fingerId == press.fingerId;
                    if (!down)
                        press = {};
                }
                for (FingerPress& press : fingerPresses_) {
                    // A negative finger id marks a free slot.
                    if (held == nullptr && press.fingerId < 0)
                        held = &press;
                }
            }
            if (held != nullptr)
                *held = {touch.fingerId, Ref<Button>(button)};
            input.Capture(touch.fingerId);
        } else if (held != nullptr &&
                   (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled)) {
            // The slot is emptied before the click runs, and a cancelled touch empties it without
            // clicking.
            Button* pressed = held->button.Get();
            *held = {};
            if (touch.phase == TouchPhase::Ended)
                Release(pressed, touch.position);
        }
    }
}

void UiSystem::BeginFrame() {
    InputSystem* input = InputSystem::Current();
    if (input == nullptr)
        return;
    bool fingers = false;
    for (int i = 0; i < input->TouchCount(); ++i) {
        // Only touches that begin, end or are cancelled count; resting and moving fingers cause no
        // layout here.
        const Touch& touch = input->GetTouch(i);
        fingers = fingers || (touch.fingerId != 0 && touch.phase != TouchPhase::Moved &&
                              touch.phase != TouchPhase::Stationary);
    }
    if (!input->PrimaryDown() && !input->PrimaryUp() && !fingers)
        return;
    Layout();
    const glm::vec2 pointer = input->PointerPosition();
    // The press is handled before the release, so a tap that starts and ends within one frame
    // still clicks.
    if (input->PrimaryDown()) {
        pressed_ = ButtonAt(pointer);
        if (pressed_)
            input->Capture(0);
    }
    if (input->PrimaryUp()) {
        Button* pressed = pressed_.Get();
        pressed_ = nullptr;
        if (!input->PrimaryCancelled())
            Release(pressed, pointer);
    }
    if (fingers)
        PressFingers(*input);
}

void UiSystem::Geometry::Clear() {
    positions.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    batches.clear();
    sealed = 0;
}

// A quad takes four vertices and six indices: 100 quads reserve 400 and 600.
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
    // A batch is also begun when none was added since the sealed mark, even if the texture
    // matches. This keeps a canvas's quads out of the previous canvas's batch, and it stops back()
    // from being called on an empty vector.
    if (batches.size() == geometry.sealed || batches.back().texture != texture ||
        batches.back().alphaTexture != alphaTexture) {
        batches.push_back({texture, alphaTexture, static_cast<uint32_t>(geometry.indices.size()), 0});
    }
    const auto base = static_cast<uint32_t>(geometry.positions.size());
    auto add = [&](float x, float y, float u, float v) {
        // Corners are stored already transformed, which lets elements with different transforms
        // share one mesh and one draw call.
        geometry.positions.push_back(glm::vec3(toWorld * glm::vec4(x, y, 0.0f, 1.0f)));
        geometry.uvs.push_back({u, v});
        geometry.colors.push_back(color);
    };
    add(lo.x, lo.y, uvLo.x, uvLo.y);
    add(lo.x, hi.y, uvLo.x, uvHi.y);
    add(hi.x, hi.y, uvHi.x, uvHi.y);
    add(hi.x, lo.y, uvHi.x, uvLo.y);
    // Two triangles share the diagonal from the first to the third corner: base 8 gives 8, 9, 10
    // and 8, 10, 11.
    geometry.indices.insert(geometry.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    batches.back().indexCount += 6;
}

void UiSystem::AddElement(Geometry& geometry, const Element& element) {
    const Component& component = *element.component;
    // Activity is checked here because the sorted list also holds elements of inactive objects.
    // Buttons fall through below and add no quads of their own.
    if (!component.Enabled() || !component.Owner().ActiveInHierarchy())
        return;
    if (element.kind == Element::Kind::Image)
        AddImage(geometry, static_cast<const Image&>(component));
    else if (element.kind == Element::Kind::Text)
        AddText(geometry, static_cast<const Text&>(component));
}

void UiSystem::AddImage(Geometry& geometry, const Image& image) {
    const RectTransform* rect = image.Owner().GetComponent<RectTransform>();
    if (rect == nullptr)
        return;
    glm::vec2 lo = rect->LocalMin();
    glm::vec2 hi = rect->LocalMax();
    float u = 1.0f;
    if (image.type == Image::Type::Filled) {
        // The width and the texture are cut by the same share, so the image is uncovered from the
        // left and not squeezed: 0.25 of a span from -100 to 100 ends at -50 with u = 0.25.
        u = std::clamp(image.fillAmount, 0.0f, 1.0f);
        if (u <= 0.0f)
            return;
        hi.x = lo.x + (hi.x - lo.x) * u;
    }
    // Without a texture the white one is used, so the quad shows the plain colour.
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
    // The value encodes row * 3 + column: 5 gives column 2 and row 1, right and middle.
    const int anchor = static_cast<int>(text.alignment);
    const int column = anchor % 3;  // left, centre, right
    const int row = anchor / 3;     // upper, middle, lower
    const std::string_view all = text.text;
    int lines = 1;
    for (char c : all)
        lines += c == '\n' ? 1 : 0;
    // Font metrics are scaled by the font size, and only the gaps between lines add a line height.
    // With size 20, ascent 0.8, descent 0.2 and line height 1.2, two lines take 20 + 24 = 44.
    // Centred in -50 to 50, the top is 22 and the baselines are 6 and -18.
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
    // The comparison includes the end of the text, so a trailing newline yields a last empty line,
    // matching the count above. After the final line, start is size + 1 and the loop stops.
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
        // The loop has no increment of its own: NextCodepoint moves i past the character it reads.
        for (size_t i = 0; i < line.size();) {
            const Font::Glyph& glyph = font.GetGlyph(NextCodepoint(line, i));
            // Glyphs with no width to draw add no quad but still advance the pen.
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
    // The model matrix is the identity because the vertices were transformed when the quads were
    // built.
    state.SetBuiltins(program, glm::mat4(1.0f));
    geometry.mesh.Bind();
    return {program.FindUniform("_MainTex"), program.FindUniform("_AlphaTexture")};
}

void UiSystem::DrawBatches(const Pass& pass, const std::vector<Batch>& batches, size_t firstBatch,
                           size_t batchCount) {
    for (size_t i = firstBatch; i < firstBatch + batchCount; ++i) {
        const Batch& batch = batches[i];
        // Either uniform may be absent from the shader, in which case its step is skipped.
        if (pass.mainTex != nullptr) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(pass.mainTex->textureUnit));
            glBindTexture(batch.texture->GlTarget(), batch.texture->GlName());
            glActiveTexture(GL_TEXTURE0);
        }
        if (pass.alphaTexture != nullptr)
            glUniform1f(pass.alphaTexture->location, batch.alphaTexture ? 1.0f : 0.0f);
        const DriverCall call;
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<uintptr_t>(batch.firstIndex) * sizeof(uint32_t)));
        RenderStats::CountDrawCall();
    }
}

// Restores the state that later drawing expects; with depth writes left off, glClear would not
// clear the depth buffer either.
void UiSystem::EndDraw() {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Builds the world canvases' quads once for the frame's cameras. The vertices stay as they are,
// and DrawInCamera changes only the order of the indices.
void UiSystem::PrepareCameras() {
    Layout();
    prepared_ = true;
    world_.Clear();
    for (WorldCanvas& entry : worldCanvases_) {
        // Seals the batches so far, so that each batch belongs to one canvas and can be moved with
        // it when the canvases are sorted by distance.
        world_.sealed = world_.batches.size();
        entry.firstBatch = world_.batches.size();
        for (size_t i = entry.firstElement; i < entry.firstElement + entry.elementCount; ++i)
            AddElement(world_, elements_[i]);
        entry.batchCount = world_.batches.size() - entry.firstBatch;
    }
    if (!world_.indices.empty()) {
        world_.Upload();
        // A copy of what the mesh holds, which lets DrawInCamera skip an upload when its order is
        // the same.
        uploadedIndices_ = world_.indices;
    }
}

void UiSystem::DrawInCamera(const DrawState& state) {
    if (world_.indices.empty())
        return;
    for (WorldCanvas& entry : worldCanvases_) {
        const glm::vec3 offset = entry.canvas->GetTransform().Position() - state.cameraPosition;
        // The squared distance sorts the same way, without a square root.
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
            // Neighbouring batches that match are joined: two canvases with 12 and 18 indices of
            // one font atlas become a single draw of 30.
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
    // The cameras' image hooks run between the two: one may have destroyed an element at once.
    if (prepared_)
        Refresh();
    else
        Layout();
    // Cleared so that a frame in which PrepareCameras does not run gets a full layout.
    prepared_ = false;
    screen_.Clear();
    for (const Element& element : elements_) {
        if (!element.world)
            AddElement(screen_, element);
    }
    if (screen_.indices.empty())
        return;
    screen_.Upload();
    DrawState state;
    // One unit is one pixel, with the origin in the lower left corner and y pointing up.
    state.viewProjection =
        glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, static_cast<float>(size.y), -1.0f, 1.0f);
    const Pass pass = BeginDraw(screen_, UiMaterial(), state);
    DrawBatches(pass, screen_.batches, 0, screen_.batches.size());
    EndDraw();
}

}  // namespace engine
