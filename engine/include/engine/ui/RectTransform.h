#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

/// A rectangle of the interface, anchored to its parent's rectangle (the parent's RectTransform, or
/// the Canvas). Sizes and offsets are in canvas units.
///
/// The anchors are fractions of the parent's rectangle: with anchorMin == anchorMax the element keeps
/// `sizeDelta` as its size; otherwise it stretches with the parent, `sizeDelta` adding to the span
/// between the anchors. `pivot` is the point of the element (fractions of its own size) that the
/// object's transform stands on, and that sits at `anchoredPosition` from the anchor point.
///
/// The object's Transform stays the truth for where the element is, so that a value animation of its
/// world position (screen pixels under a screen-space canvas, see Canvas) moves it: each layout (at
/// Awake and before every UI frame) either writes the local position from the anchors, or, when
/// someone else moved the transform since the last layout, keeps the new position and takes
/// `anchoredPosition` from it. A change of screen size thus re-anchors an element that nobody moved.
/// Only enabled rectangles under an active canvas are laid out: a disabled one keeps its place.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};

    static void Describe(TypeBuilder<RectTransform>& type);

    /// The element's size in canvas units.
    glm::vec2 Size() const;
    /// The rectangle in the object's own space: min and max corners relative to the pivot.
    glm::vec2 LocalMin() const { return -pivot * Size(); }
    glm::vec2 LocalMax() const { return (glm::vec2(1.0f) - pivot) * Size(); }
    /// Corners in world space (screen pixels under a screen-space canvas): bottom-left, top-left,
    /// top-right, bottom-right.
    std::array<glm::vec3, 4> WorldCorners() const;
    /// Whether a screen point falls inside the rectangle (as drawn, with rotation and scale) of an
    /// element of a screen-space canvas.
    bool Contains(glm::vec2 screenPoint) const;

    /// Applies the anchors as described above. Parents are laid out before their children.
    void Layout();
    /// Sets the anchored position and moves the transform there at once.
    void SetAnchoredPosition(glm::vec2 position);

    ~RectTransform() override;
    /// Edit mode lays the interface out too: the rectangle joins the UI system's list in its enable
    /// step, which edit mode runs only for components that ask for it.
    bool RunsInEditMode() const override { return true; }

protected:
    void Awake() override { Layout(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    /// The parent's rectangle size and pivot; false when there is no parent rectangle.
    bool ParentRect(glm::vec2& size, glm::vec2& parentPivot) const;
    glm::vec2 AnchorPoint(glm::vec2 parentSize, glm::vec2 parentPivot) const;

    bool laidOut_ = false;
    glm::vec2 written_{0.0f};  // the local position the last layout left
};

}  // namespace engine
