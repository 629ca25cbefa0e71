#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

/// A text label drawn in its object's RectTransform, in DejaVu Sans. Lines break at '\n' only.
class Text : public Component {
public:
    enum class TextAnchor {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    std::string text;
    /// Height of a line's letters in canvas units.
    float fontSize = 32.0f;
    Color color = Color::Black();
    TextAnchor alignment = TextAnchor::MiddleCenter;

    static void Describe(TypeBuilder<Text>& type);

    void SetText(std::string value) { text = std::move(value); }

    ~Text() override;
    /// Edit mode draws the interface too: the label joins the UI system's list in its enable step,
    /// which edit mode runs only for components that ask for it.
    bool RunsInEditMode() const override { return true; }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

template <>
struct EnumFieldRange<Text::TextAnchor> {
    static constexpr int64_t Count = 9;
};

}  // namespace engine
