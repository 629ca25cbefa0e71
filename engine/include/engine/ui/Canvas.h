#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

/// The root of an interface; the RectTransforms below it are laid out in its canvas units.
///
/// ScreenSpaceOverlay (the default): the object stands at the centre of the screen, scaled so that
/// one canvas unit is `ScaleFactor()` screen pixels; its rectangle is the whole screen in canvas
/// units. Elements are therefore laid out in units of the reference resolution while their world
/// positions are screen pixels (origin bottom-left, y up). The scale follows the screen:
/// ScaleFactor = (w / refW)^(1 - match) * (h / refH)^match, so a 720 x 1280 screen has scale 1 and
/// twice its size has scale 2. With `scaleMode` ShorterSide the scale is the screen's shorter side
/// over the reference's shorter side, so that a narrow screen (400 x 1280) or a long phone (1080 x
/// 2400) keeps the whole reference width in view. These canvases are drawn over the finished frame
/// and take taps.
///
/// The canvas's rectangle is the screen's safe area (what no notch, rounded corner or system bar
/// covers), given in screen pixels to Place; the whole screen when none is given. Elements anchored
/// to the canvas's edges thus stay inside it, while the scale still follows the whole screen.
///
/// WorldSpace: the canvas never moves its object; it stands where its transform puts it, like any
/// object. Its rectangle is `size` canvas units centred on the object, in the object's xy plane (x
/// right, y up; the text reads correctly when seen looking along the object's +z), and the
/// transform's scale turns canvas units into world units: 200 x 100 at scale 0.01 is 2 x 1 world
/// units. Every camera draws these canvases in its own pass after the scene's geometry,
/// depth-tested against it without writing depth, farthest canvas first. They take no taps: buttons
/// on them are never clicked. A canvas added in screen-space mode places its object over the screen
/// at once (at Awake), so set `renderMode` before the object's transform, not after.
class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay = 0, WorldSpace = 1 };

    enum class ScaleMode { MatchWidthOrHeight = 0, ShorterSide = 1 };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    ScaleMode scaleMode = ScaleMode::MatchWidthOrHeight;
    glm::vec2 referenceResolution{720.0f, 1280.0f};
    /// 0 follows the width, 1 the height, between them a blend.
    float matchWidthOrHeight = 0.5f;
    /// Screen-space canvases draw in increasing order; the same order keeps the order in which they
    /// were enabled.
    int sortingOrder = 0;
    /// The rectangle of a world-space canvas in canvas units (unused on screen).
    glm::vec2 size{100.0f, 100.0f};

    static void Describe(TypeBuilder<Canvas>& type);

    bool IsWorldSpace() const { return renderMode == RenderMode::WorldSpace; }
    /// Screen pixels per canvas unit of a screen-space canvas.
    float ScaleFactor() const;
    /// The canvas's rectangle in canvas units: the safe area divided by the scale, or `size` in the
    /// world.
    glm::vec2 Size() const;
    /// Places a screen-space canvas's object over the safe area, (x, y, width, height) in screen
    /// pixels from the bottom-left, clipped to the screen; an empty one is the whole screen. A
    /// world-space canvas stays where it is.
    void Place(glm::vec4 safeArea);
    void Place() { Place(safeArea_); }

    ~Canvas() override;
    /// The canvases that are enabled, in the order they were enabled: each joins in its enable step
    /// and leaves in its disable step, so that the interface walks only these.
    static const std::vector<Canvas*>& EnabledCanvases();

    /// Edit mode draws the scene too: the canvas joins its list in its enable step, which edit mode
    /// runs only for components that ask for it.
    bool RunsInEditMode() const override { return true; }

protected:
    void Awake() override { Place(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    /// The safe area of the last placement, clipped to the screen when used.
    glm::vec4 SafeRect() const;

    glm::vec4 safeArea_{0.0f};
};

template <>
struct EnumFieldRange<Canvas::RenderMode> {
    static constexpr int64_t Count = 2;
};
template <>
struct EnumFieldRange<Canvas::ScaleMode> {
    static constexpr int64_t Count = 2;
};

}  // namespace engine
