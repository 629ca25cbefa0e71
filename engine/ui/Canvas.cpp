#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void Canvas::Describe(TypeBuilder<Canvas>& type) {
    type.Field("renderMode", &Canvas::renderMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("size", &Canvas::size);
}

namespace {

std::vector<Canvas*>& EnabledList() {
    static std::vector<Canvas*> list = [] {
        std::vector<Canvas*> reserved;
        reserved.reserve(128);
        return reserved;
    }();
    return list;
}

}  // namespace

Canvas::~Canvas() {
    std::erase(EnabledList(), this);
}

const std::vector<Canvas*>& Canvas::EnabledCanvases() {
    return EnabledList();
}

void Canvas::OnEnable() {
    if (std::find(EnabledList().begin(), EnabledList().end(), this) == EnabledList().end())
        EnabledList().push_back(this);
}

void Canvas::OnDisable() {
    std::erase(EnabledList(), this);
}

float Canvas::ScaleFactor() const {
    // A phone reports no drawable while the game is in the background: keep the last layout's units.
    if (Screen::Width() <= 0 || Screen::Height() <= 0)
        return 1.0f;
    const float w = static_cast<float>(Screen::Width()) / std::max(referenceResolution.x, 1.0f);
    const float h = static_cast<float>(Screen::Height()) / std::max(referenceResolution.y, 1.0f);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp(std::log(w) * (1.0f - match) + std::log(h) * match);
}

glm::vec2 Canvas::Size() const {
    if (IsWorldSpace())
        return size;
    return glm::vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) /
           ScaleFactor();
}

void Canvas::Place() {
    if (IsWorldSpace())
        return;
    Transform& transform = GetTransform();
    const float scale = ScaleFactor();
    transform.SetPosition(
        {static_cast<float>(Screen::Width()) * 0.5f, static_cast<float>(Screen::Height()) * 0.5f, 0.0f});
    transform.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    transform.SetLocalScale({scale, scale, 1.0f});
}

}  // namespace engine
