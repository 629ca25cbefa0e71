#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

/// The root of a screen-space interface. Its object stands at the centre of the screen, scaled so
/// that one canvas unit is `ScaleFactor()` screen pixels; its rectangle is the whole screen in
/// canvas units. Elements below it (RectTransform) are therefore laid out in units of the reference
/// resolution while their world positions are screen pixels (origin bottom-left, y up).
///
/// The scale follows the screen: ScaleFactor = (w / refW)^(1 - match) * (h / refH)^match, so a
/// 720 x 1280 screen has scale 1 and twice its size has scale 2.
class Canvas : public Component {
public:
    glm::vec2 referenceResolution{720.0f, 1280.0f};
    /// 0 follows the width, 1 the height, between them a blend.
    float matchWidthOrHeight = 0.5f;
    /// Canvases draw in increasing order; the same order keeps scene order.
    int sortingOrder = 0;

    static void Describe(TypeBuilder<Canvas>& type) {
        type.Field("referenceResolution", &Canvas::referenceResolution)
            .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
            .Field("sortingOrder", &Canvas::sortingOrder);
    }

    float ScaleFactor() const;
    /// The canvas's rectangle in canvas units: the screen divided by the scale.
    glm::vec2 Size() const;
    /// Places the canvas's object over the screen for its current size.
    void Place();

protected:
    void Awake() override { Place(); }
};

}  // namespace engine
