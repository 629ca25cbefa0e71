/*
 * Keeps enabled cameras in a shared list and converts between world space and screen pixels.
 * Enabling joins the list, while disabling and destruction leave it, and the main camera is
 * searched for there. The conversions build their matrices afresh from the transform, the lens
 * fields and the current screen size, so they follow changes at once.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/RenderLists.h"

namespace engine {

void Camera::Describe(TypeBuilder<Camera>& type) {
    type.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("depth", &Camera::depth);
}

// A camera disabled before it is destroyed leaves twice, so Leave has to accept one that is no
// longer listed.
Camera::~Camera() {
    RenderLists::Leave(RenderLists::Cameras(), *this);
}

void Camera::OnEnable() {
    RenderLists::Join(RenderLists::Cameras(), *this);
}

void Camera::OnDisable() {
    RenderLists::Leave(RenderLists::Cameras(), *this);
}

// The first match in list order wins; null when no listed camera is both tagged and active.
Camera* Camera::Main() {
    // An object moved under an inactive parent keeps its cameras listed until it is active again.
    for (Camera* camera : RenderLists::Cameras()) {
        if (camera->Owner().CompareTag("MainCamera") && camera->Owner().ActiveInHierarchy())
            return camera;
    }
    return nullptr;
}

float Camera::Aspect() const {
    const int height = Screen::Height();
    // A screen of no height gives 1 instead of a division by zero; 1920 x 1080 gives about 1.78.
    return height > 0 ? static_cast<float>(Screen::Width()) / static_cast<float>(height) : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& transform = GetTransform();
    // Scale is left out on purpose of the placement, so a scaled object does not stretch its
    // camera's view.
    const glm::mat4 placement =
        glm::translate(glm::mat4(1.0f), transform.Position()) * glm::mat4_cast(transform.Rotation());
    return glm::inverse(placement);
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspective(glm::radians(fieldOfView), Aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix() * view;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Maps -1..1 to pixels, with y counted upwards: ndc.x 0.5 on a screen 800 wide gives 600. The
    // z returned is view-space z, not the depth buffer's value.
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(Screen::Width()),
            (ndc.y * 0.5f + 0.5f) * static_cast<float>(Screen::Height()), view.z};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    const Ray ray = ScreenPointToRay(glm::vec2(screen));
    // The ray's length per unit of view depth, since z counts along the forward axis only.
    const glm::vec3 forward = GetTransform().Forward();
    const float along = glm::dot(ray.direction, forward);
    const glm::vec3 eye = GetTransform().Position();
    // Measured from the eye, because the ray's own origin lies on the near plane. With a ray 60
    // degrees off the forward axis, `along` is 0.5, so a depth of 10 needs 20 units along the ray.
    return eye + ray.direction * (screen.z / along);
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    const glm::vec2 ndc(screen.x / static_cast<float>(Screen::Width()) * 2.0f - 1.0f,
                        screen.y / static_cast<float>(Screen::Height()) * 2.0f - 1.0f);
    const glm::mat4 inverse = glm::inverse(ViewProjectionMatrix());
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    // Unprojected points are homogeneous; without the division by w their difference would not be
    // the ray's direction.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return {glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

}  // namespace engine
