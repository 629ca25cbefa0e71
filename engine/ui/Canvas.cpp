/*
 * Turns the screen's pixel size and the safe area into a canvas's scale, size and transform. Place
 * stores the safe area, which SafeRect clamps to the screen; Size divides that rectangle by
 * ScaleFactor. World-space canvases skip all this and use their own size.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EnabledList.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/detail/UiLists.h"

namespace engine {

void Canvas::Describe(TypeBuilder<Canvas>& type) {
    type.Field("renderMode", &Canvas::renderMode)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("size", &Canvas::size);
}

Canvas::~Canvas() {
    if (LeaveList(UiLists::Canvases(), *this))
        UiLists::CanvasesChanged();
}

const std::vector<Canvas*>& Canvas::EnabledCanvases() {
    return UiLists::Canvases();
}

void Canvas::OnEnable() {
    if (JoinList(UiLists::Canvases(), *this))
        UiLists::CanvasesChanged();
}

void Canvas::OnDisable() {
    if (LeaveList(UiLists::Canvases(), *this))
        UiLists::CanvasesChanged();
}

float Canvas::ScaleFactor() const {
    // A phone reports no drawable while the game is in the background: keep the last layout's units.
    if (Screen::Width() <= 0 || Screen::Height() <= 0)
        return 1.0f;
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    // At least one unit a side, so the divisions below never meet a zero or negative reference.
    const glm::vec2 reference = glm::max(referenceResolution, glm::vec2(1.0f));
    if (scaleMode == ScaleMode::ShorterSide)
        return std::min(width, height) / std::min(reference.x, reference.y);
    const float w = width / reference.x;
    const float h = height / reference.y;
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms weighs doubling and halving alike: with w = 2, h = 0.5 and match 0.5 the
    // scale is 1, where a plain average would give 1.25.
    return std::exp(std::log(w) * (1.0f - match) + std::log(h) * match);
}

glm::vec4 Canvas::SafeRect() const {
    const glm::vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    // Without a usable safe area, as before the first Place, the whole screen counts.
    if (safeArea_.z <= 0.0f || safeArea_.w <= 0.0f)
        return {0.0f, 0.0f, screen};
    const glm::vec2 lo = glm::clamp(glm::vec2(safeArea_), glm::vec2(0.0f), screen);
    // With lo as the lower bound the size cannot go negative: an area wholly off the screen
    // shrinks to zero.
    const glm::vec2 hi = glm::clamp(glm::vec2(safeArea_) + glm::vec2(safeArea_.z, safeArea_.w), lo, screen);
    return {lo, hi - lo};
}

glm::vec2 Canvas::Size() const {
    if (IsWorldSpace())
        return size;
    const glm::vec4 safe = SafeRect();
    return glm::vec2(safe.z, safe.w) / ScaleFactor();
}

void Canvas::Place(glm::vec4 safeArea) {
    if (IsWorldSpace())
        return;
    // Stored before SafeRect is called, since that reads the member, as later calls of Size do.
    safeArea_ = safeArea;
    const glm::vec4 safe = SafeRect();
    Transform& transform = GetTransform();
    const float scale = ScaleFactor();
    // The centre in screen pixels: a safe area at (0, 100) of 1080 x 1720 puts it at (540, 960).
    transform.SetPosition({safe.x + safe.z * 0.5f, safe.y + safe.w * 0.5f, 0.0f});
    transform.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    transform.SetLocalScale({scale, scale, 1.0f});
}

}  // namespace engine
