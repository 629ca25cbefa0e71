#pragma once

#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/render/Texture.h"

namespace engine {

/// A coloured (or textured) rectangle filling its object's RectTransform. A Filled image shows only
/// the left `fillAmount` (0 to 1) of itself, texture coordinates cut to match.
class Image : public Component {
public:
    enum class Type { Simple, Filled };

    Color color = Color::White();
    std::shared_ptr<Texture> texture;
    Type type = Type::Simple;
    float fillAmount = 1.0f;

    static void Describe(TypeBuilder<Image>& type);

    ~Image() override;
    /// Edit mode draws the interface too: the image joins the UI system's list in its enable step,
    /// which edit mode runs only for components that ask for it.
    bool RunsInEditMode() const override { return true; }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

template <>
struct EnumFieldRange<Image::Type> {
    static constexpr int64_t Count = 2;
};

}  // namespace engine
