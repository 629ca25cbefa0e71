/*
 * Computes a UI rectangle's size and position from its parent's rectangle and its own anchors, and
 * tests points against it. ParentRect supplies the parent's size and pivot, Size climbs through it
 * recursively, and Layout turns the result into the Transform's local position. Layout also
 * remembers what it wrote, so a move made directly on the Transform is kept.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/detail/UiLists.h"

namespace engine {

void RectTransform::Describe(TypeBuilder<RectTransform>& type) {
    type.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("anchoredPosition", &RectTransform::anchoredPosition);
}

bool RectTransform::ParentRect(glm::vec2& size, glm::vec2& parentPivot) const {
    const Transform* parent = GetTransform().Parent();
    if (parent == nullptr)
        return false;
    // A RectTransform on the parent wins over a Canvas on the same object. With neither, the
    // outputs stay untouched.
    if (const auto* rect = parent->Owner().GetComponent<RectTransform>()) {
        size = rect->Size();
        parentPivot = rect->pivot;
        return true;
    }
    if (const auto* canvas = parent->Owner().GetComponent<Canvas>()) {
        size = canvas->Size();
        parentPivot = glm::vec2(0.5f);
        return true;
    }
    return false;
}

glm::vec2 RectTransform::Size() const {
    glm::vec2 parentSize(0.0f);
    glm::vec2 parentPivot(0.5f);
    if (!ParentRect(parentSize, parentPivot))
        return sizeDelta;
    return sizeDelta + (anchorMax - anchorMin) * parentSize;
}

// In the parent's space, whose origin is its pivot: a 200x100 parent with pivot 0.5 starts at
// (-100, -50), so both anchors at (1, 1) give (100, 50).
glm::vec2 RectTransform::AnchorPoint(glm::vec2 parentSize, glm::vec2 parentPivot) const {
    const glm::vec2 parentMin = -parentPivot * parentSize;
    return parentMin + parentSize * (anchorMin + (anchorMax - anchorMin) * pivot);
}

void RectTransform::Layout() {
    glm::vec2 parentSize(0.0f);
    glm::vec2 parentPivot(0.5f);
    if (!ParentRect(parentSize, parentPivot))
        return;
    Transform& transform = GetTransform();
    const glm::vec3 local = transform.LocalPosition();
    const glm::vec2 anchor = AnchorPoint(parentSize, parentPivot);
    // A position that differs from the last one written was set from outside, so it becomes the
    // new offset: anchor 100 and offset -20 wrote 80; moved to 90, the offset becomes -10.
    if (laidOut_ && glm::vec2(local) != written_) {
        anchoredPosition = glm::vec2(local) - anchor;
    } else {
        transform.SetLocalPosition({anchor + anchoredPosition, local.z});
    }
    written_ = glm::vec2(transform.LocalPosition());
    laidOut_ = true;
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    anchoredPosition = position;
    // Forces Layout to write the position; otherwise an earlier outside move of the Transform
    // would overwrite the new offset.
    laidOut_ = false;
    Layout();
}

std::array<glm::vec3, 4> RectTransform::WorldCorners() const {
    const glm::mat4 toWorld = GetTransform().LocalToWorldMatrix();
    const glm::vec2 lo = LocalMin();
    const glm::vec2 hi = LocalMax();
    auto world = [&](float x, float y) { return glm::vec3(toWorld * glm::vec4(x, y, 0.0f, 1.0f)); };
    return {world(lo.x, lo.y), world(lo.x, hi.y), world(hi.x, hi.y), world(hi.x, lo.y)};
}

bool RectTransform::Contains(glm::vec2 screenPoint) const {
    const glm::mat4 toLocal = GetTransform().WorldToLocalMatrix();
    const glm::vec2 local = glm::vec2(toLocal * glm::vec4(screenPoint, 0.0f, 1.0f));
    const glm::vec2 lo = LocalMin();
    const glm::vec2 hi = LocalMax();
    return local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y;
}

RectTransform::~RectTransform() {
    UiLists::Leave(UiLists::RectTransforms(), *this);
}

void RectTransform::OnEnable() {
    UiLists::Join(UiLists::RectTransforms(), *this);
}

void RectTransform::OnDisable() {
    UiLists::Leave(UiLists::RectTransforms(), *this);
}

}  // namespace engine
