#include "game/arena/CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "game/arena/PlayerController.h"

namespace game {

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
        .Field("arenaHalfSize", &CameraFollow::arenaHalfSize)
        .Field("topInset", &CameraFollow::topInset);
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

    // The four corner rays of the view meet the floor at offsets from the camera that grow with its
    // height and do not change as it moves (its rotation is fixed): the view's floor span per unit of
    // height.
    const bool held = arenaHalfSize.x > 0.0f || arenaHalfSize.y > 0.0f;
    glm::vec2 low(0.0f);
    glm::vec2 high(0.0f);
    bool meets = true;
    if (held) {
        low = glm::vec2(1e9f);
        high = glm::vec2(-1e9f);
        // Across: the rays through the left and right edges of the view's middle row, which meet the
        // floor where the character stands; in depth: the rays through the bottom and top edges of its
        // middle column, up to the HUD's band (`topInset`). The far corners of a tilted view reach a
        // little further, and what lies behind the HUD is seen over the walls or not at all.
        const glm::quat rotation = GetTransform().Rotation();
        const float top = tanV * (1.0f - 2.0f * std::clamp(topInset, 0.0f, 0.5f));
        const glm::vec3 rays[] = {
            {-tanH, 0.0f, 1.0f}, {tanH, 0.0f, 1.0f}, {0.0f, -tanV, 1.0f}, {0.0f, top, 1.0f}};
        for (int i = 0; i < 4; ++i) {
            const glm::vec3 ray = rotation * rays[i];
            if (ray.y > FlattestRay * glm::length(ray)) {
                meets = false;
                continue;
            }
            const float axis = i < 2 ? ray.x / -ray.y : ray.z / -ray.y;
            float& lowOf = i < 2 ? low.x : low.y;
            float& highOf = i < 2 ? high.x : high.y;
            lowOf = std::min(lowOf, axis);
            highOf = std::max(highOf, axis);
        }
        // No higher than the arena fills the view: a view that would take in more than the arena on
        // either axis comes down until it takes in the arena's width or depth exactly.
        if (arenaHalfSize.x > 0.0f && high.x > low.x)
            y = std::min(y, 2.0f * arenaHalfSize.x / (high.x - low.x));
        if (meets && arenaHalfSize.y > 0.0f && high.y > low.y)
            y = std::min(y, 2.0f * arenaHalfSize.y / (high.y - low.y));
    }

    glm::vec3 target(at.x, y, at.z);
    if (pitch > 0.0f)
        target.z -= y / std::tan(pitch);
    if (held) {
        target.x = Hold(target.x, low.x * y, high.x * y, arenaHalfSize.x);
        if (meets)
            target.z = Hold(target.z, low.y * y, high.y * y, arenaHalfSize.y);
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

}  // namespace game
