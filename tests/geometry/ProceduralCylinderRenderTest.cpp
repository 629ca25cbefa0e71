// The procedural cylinder drawn headless on Mesa: lit as a solid with its caps, and rebuilt every frame
// without making a GL object.
#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderStats.h"
#include "game/geometry/ProceduralCylinder.h"
#include "tests/render/RenderFixture.h"

using namespace engine;
using namespace game;

namespace {

class ProceduralCylinderRender : public render_testing::RenderFixture {};

TEST_F(ProceduralCylinderRender, ShowsItsWallAndTopCapAndMakesNoGlObjectPerRebuild) {
    SceneObject& cameraObject = Make("Main Camera");
    cameraObject.SetTag("MainCamera");
    // From above and in front, on the negative z side, the camera sees both the wall at z = -0.5
    // and the top cap at y = 1.
    cameraObject.GetTransform().SetPosition({0.0f, 2.2f, -2.4f});
    cameraObject.GetTransform().LookAt({0.0f, 0.5f, 0.0f});
    // Black background: a bright red channel at a sampled pixel can then only come from something
    // drawn there.
    cameraObject.AddComponent<Camera>().backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
    SceneObject& lightObject = Make("Light");
    // The tilted light meets the upright wall and the level cap at different angles, which the
    // comparison of their colours below depends on.
    lightObject.GetTransform().SetEulerAngles({50.0f, 20.0f, 0.0f});
    lightObject.AddComponent<Light>().shadows = Light::LightShadows::None;

    SceneObject& pillar = Make("Pillar");
    pillar.AddComponent<MeshFilter>();
    pillar.AddComponent<MeshRenderer>();
    ProceduralCylinder& cylinder = pillar.AddComponent<ProceduralCylinder>();
    cylinder.radialSegments = 24;
    cylinder.AssignDefaultShader();
    EXPECT_EQ(pillar.GetComponent<MeshRenderer>()->SharedMaterial().GetColor(), (Color{1, 1, 1, 1}));
    Frames(3);

    const std::vector<uint8_t> pixels = Pixels();
    // World points are projected to pixels, so the samples follow the camera if it is moved. The
    // wall point lies on the side towards the camera, the cap point on the axis at the top, and
    // the third at x = 1.2, well outside the radius of 0.5.
    const glm::vec3 wall = Camera::Main()->WorldToScreenPoint({0.0f, 0.5f, -0.5f});
    const glm::vec3 cap = Camera::Main()->WorldToScreenPoint({0.0f, 1.0f, 0.0f});
    const glm::vec3 beside = Camera::Main()->WorldToScreenPoint({1.2f, 0.5f, -0.5f});
    const glm::ivec4 wallColour = At(pixels, static_cast<int>(wall.x), static_cast<int>(wall.y));
    const glm::ivec4 capColour = At(pixels, static_cast<int>(cap.x), static_cast<int>(cap.y));
    const glm::ivec4 background = At(pixels, static_cast<int>(beside.x), static_cast<int>(beside.y));
    EXPECT_GT(wallColour.r, 40) << "the front of the wall is drawn";
    EXPECT_GT(capColour.r, 40) << "the top cap faces up, towards the camera";
    EXPECT_NE(wallColour.r, capColour.r) << "wall and cap are lit differently";
    EXPECT_LT(background.r, 5);

    // Taken after the first frames, so the objects made for the first draw are not counted.
    const int created = RenderStats::GlObjectsCreated();
    // The same buffer name after the rebuilds shows that the mesh is still drawn from the buffer
    // it started with.
    const uint32_t buffer = cylinder.ModelMesh()->GlVertexBuffer();
    Frames(20);
    EXPECT_EQ(RenderStats::GlObjectsCreated(), created) << "20 rebuilds and draws make no GL object";
    EXPECT_EQ(cylinder.ModelMesh()->GlVertexBuffer(), buffer);
}

}  // namespace
