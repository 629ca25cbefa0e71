#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

/// A directional light shining along its object's forward axis. The first active and enabled light
/// of the scene lights it; its `ambientColor` is the scene's ambient light. With `shadows` it casts
/// shadows from every renderer that casts them onto every renderer that receives them, within
/// `shadowDistance` of each camera.
class Light : public Component {
public:
    enum class LightType { Directional };
    enum class LightShadows { None, Hard, Soft };

    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 1.0f;
    float shadowDistance = 60.0f;
    Color ambientColor{0.35f, 0.35f, 0.4f, 1.0f};

    static void Describe(TypeBuilder<Light>& type);

    ~Light() override;

    /// Edit mode draws the scene too: the light joins its list in its enable step, which edit mode
    /// runs only for components that ask for it.
    bool RunsInEditMode() const override { return true; }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

template <>
struct EnumFieldRange<Light::LightType> {
    static constexpr int64_t Count = 1;
};
template <>
struct EnumFieldRange<Light::LightShadows> {
    static constexpr int64_t Count = 3;
};

}  // namespace engine
