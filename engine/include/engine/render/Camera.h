#pragma once

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/render/Ray.h"

namespace engine {

/// A perspective camera looking along its object's forward (+z), up its object's up. Every active and
/// enabled camera renders each frame, in order of `depth` (lowest first), over the whole screen.
/// Screen points are in pixels with the origin at the bottom-left and y up.
class Camera : public Component {
public:
    enum class ClearFlags { SolidColor, Depth, Nothing };

    /// Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    ClearFlags clearFlags = ClearFlags::SolidColor;
    float depth = 0.0f;

    static void Describe(TypeBuilder<Camera>& type);

    ~Camera() override;

    /// Of the enabled cameras on active objects tagged "MainCamera", the one enabled first; or null.
    static Camera* Main();

    float Aspect() const;
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    /// x and y in screen pixels, z the distance in front of the camera along its forward axis.
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    /// The point at screen pixel (x, y) and distance z in front of the camera.
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
    /// The ray from the near plane through screen pixel (x, y), pointing away from the camera.
    Ray ScreenPointToRay(glm::vec2 screen) const;
    Ray ScreenPointToRay(glm::vec3 screen) const { return ScreenPointToRay(glm::vec2(screen)); }

    /// Edit mode draws the scene too: the camera joins its list in its enable step, which edit mode
    /// runs only for components that ask for it.
    bool RunsInEditMode() const override { return true; }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

template <>
struct EnumFieldRange<Camera::ClearFlags> {
    static constexpr int64_t Count = 3;
};

}  // namespace engine
