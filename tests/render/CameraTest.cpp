/*
 * Checks a camera's conversions between screen points, rays and world points, and the choice of
 * the main camera. The fixture gives each test a fresh engine context without systems, a 720 x
 * 1280 screen and one tagged camera, so nothing needs to be drawn.
 */
#include "engine/EngineContext.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

class CameraTest : public ::testing::Test {
protected:
    // Declared before the engine reference taken from it, since members are initialised in this
    // order.
    EngineContext context{EngineContext::Options::NoSystems()};
    Engine& engine = context.GetEngine();
    Camera* camera = nullptr;

    void SetUp() override {
        Screen::SetSize(720, 1280);
        SceneObject& object = engine.ActiveScene().CreateObject("Main Camera");
        object.SetTag("MainCamera");
        // Off the origin and turned about two axes, so a conversion that ignored the camera's
        // position or rotation would fail.
        object.GetTransform().SetPosition({1.0f, 4.0f, -6.0f});
        object.GetTransform().SetEulerAngles({25.0f, 10.0f, 0.0f});
        camera = &object.AddComponent<Camera>();
        camera->fieldOfView = 50.0f;
    }
};

TEST_F(CameraTest, ScreenPointRaysPassThroughTheWorldPointsThatMapToThoseScreenPoints) {
    struct Case {
        glm::vec2 screen;
        float distance;
    };
    // Screen points cover the centre, the bottom-left corner and the top-right pixel; distances
    // run along the ray from its origin.
    const Case cases[] = {
        {{360, 640}, 5}, {{0, 0}, 2}, {{719, 1279}, 40}, {{100, 900}, 12}, {{650, 30}, 0.5f}};
    for (const Case& c : cases) {
        const Ray ray = camera->ScreenPointToRay(c.screen);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        const glm::vec3 world = ray.GetPoint(c.distance);
        const glm::vec3 back = camera->WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, c.screen.x, 0.05f) << c.screen.x << "," << c.screen.y;
        EXPECT_NEAR(back.y, c.screen.y, 0.05f) << c.screen.x << "," << c.screen.y;
        // The ray starts on the near plane and z counts along the forward axis.
        EXPECT_NEAR(camera->WorldToScreenPoint(ray.origin).z, camera->nearClipPlane, 1e-3f);
        // Uses the depth in back.z, not c.distance: away from the centre the ray is oblique, so
        // the two differ by more than the near plane.
        EXPECT_NEAR(glm::length(camera->ScreenToWorldPoint(back) - world), 0.0f, 1e-3f);
    }
}

TEST_F(CameraTest, ScreenSpaceHasItsOriginBottomLeftWithRightAndUpFollowingTheCamera) {
    const Transform& t = camera->GetTransform();
    const glm::vec3 ahead = t.Position() + t.Forward() * 10.0f;
    const glm::vec3 centre = camera->WorldToScreenPoint(ahead);
    EXPECT_NEAR(centre.x, 360.0f, 1e-2f);
    EXPECT_NEAR(centre.y, 640.0f, 1e-2f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-3f);
    EXPECT_GT(camera->WorldToScreenPoint(ahead + t.Right()).x, centre.x + 1.0f);
    EXPECT_GT(camera->WorldToScreenPoint(ahead + t.Up()).y, centre.y + 1.0f);
    const Ray middle = camera->ScreenPointToRay(glm::vec2(360, 640));
    EXPECT_NEAR(glm::dot(middle.direction, t.Forward()), 1.0f, 1e-5f);
}

TEST_F(CameraTest, MainCameraIsTheFirstActiveEnabledCameraTaggedMainCamera) {
    SceneObject& other = engine.ActiveScene().CreateObject("Other");
    other.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), camera);
    camera->SetEnabled(false);
    // The other camera is enabled but still untagged, so there is no fallback to it.
    EXPECT_EQ(Camera::Main(), nullptr);
    other.SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), other.GetComponent<Camera>());
}

}  // namespace
}  // namespace engine
