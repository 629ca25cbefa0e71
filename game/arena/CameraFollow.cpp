#include "game/arena/CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "game/arena/PlayerController.h"

using namespace engine;

namespace {

constexpr float RadiansPerDegree = 0.017453292f;
// A corner ray this flat (or rising) never meets the floor: the view is not held on that axis.
constexpr float FlattestRay = -0.05f;

// Holds the view's floor span [low, high] (offsets from the camera) inside [-half, half] by moving the
// camera's coordinate `at`; a view wider than the arena is centred on it.
float Hold(float at, float low, float high, float half) {
    if (half <= 0.0f)
        return at;
    if (high - low >= 2.0f * half)
        return -(low + high) * 0.5f;
    return std::clamp(at, -half - low, half - high);
}

}  // namespace

void CameraFollow::Describe(TypeBuilder<CameraFollow>& type) {
    type.Field("player", &CameraFollow::player)
        .Field("height", &CameraFollow::height)
        .Field("smoothTime", &CameraFollow::smoothTime)
        .Field("angle", &CameraFollow::angle)
        .Field("viewRadius", &CameraFollow::viewRadius)
        .Field("arenaHalfSize", &CameraFollow::arenaHalfSize);
}

void CameraFollow::Start() {
    if (angle > 0.0f)
        GetTransform().SetRotation(Mathf::EulerToQuat({angle, 0.0f, 0.0f}));
    // The first frame starts where the camera will settle, not at the scene's placement (the body is
    // known once the character has started; otherwise the smoothing brings the camera there).
    const Camera* camera = Owner().GetComponent<Camera>();
    if (const Rigidbody* body = player->Body())
        GetTransform().SetPosition(Target(body->Position(), camera != nullptr ? camera->Aspect() : 1.0f));
}

glm::vec3 CameraFollow::Target(glm::vec3 at, float aspect) const {
    const Camera* camera = Owner().GetComponent<Camera>();
    const float tanV = std::tan((camera != nullptr ? camera->fieldOfView : 60.0f) * 0.5f * RadiansPerDegree);
    const float tanH = tanV * aspect;
    const float pitch = angle > 0.0f ? std::clamp(angle, 1.0f, 90.0f) * RadiansPerDegree : 0.0f;
    const float sinPitch = pitch > 0.0f ? std::sin(pitch) : 1.0f;

    // Along the view's axis the character is the height over the pitch's sine away; that distance
    // times the shorter side's half-angle tangent is the floor shown on either side of it.
    float y = height;
    if (viewRadius > 0.0f) {
        const float distance = viewRadius / std::max(std::min(tanV, tanH), 1e-3f);
        y = std::max(y, distance * sinPitch);
    }
    glm::vec3 target(at.x, y, at.z);
    if (pitch > 0.0f)
        target.z -= y / std::tan(pitch);

    if (arenaHalfSize.x > 0.0f || arenaHalfSize.y > 0.0f) {
        // The four corner rays of the view meet the floor at fixed offsets from the camera (its rotation
        // does not change), so moving the camera moves the view's floor span with it.
        const glm::quat rotation = GetTransform().Rotation();
        glm::vec2 low(1e9f);
        glm::vec2 high(-1e9f);
        bool meets = true;
        for (const float sx : {-1.0f, 1.0f}) {
            for (const float sy : {-1.0f, 1.0f}) {
                const glm::vec3 ray = rotation * glm::vec3(sx * tanH, sy * tanV, 1.0f);
                if (ray.y > FlattestRay * glm::length(ray)) {
                    meets = false;
                    continue;
                }
                const glm::vec2 onFloor = glm::vec2(ray.x, ray.z) * (y / -ray.y);
                low = glm::min(low, onFloor);
                high = glm::max(high, onFloor);
            }
        }
        target.x = Hold(target.x, low.x, high.x, arenaHalfSize.x);
        if (meets)
            target.z = Hold(target.z, low.y, high.y, arenaHalfSize.y);
    }
    return target;
}

void CameraFollow::LateUpdate() {
    const Rigidbody& body = Required(player->Body(), "rigid body of the player");
    const Camera* camera = Owner().GetComponent<Camera>();
    const glm::vec3 target = Target(body.Position(), camera != nullptr ? camera->Aspect() : 1.0f);
    Transform& self = GetTransform();
    self.SetPosition(Mathf::SmoothDamp(self.Position(), target, smoothV, smoothTime, Time::DeltaTime()));
}
