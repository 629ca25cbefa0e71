// The tail's tube drawn headless: a bent polyline built by CylinderGenerator shows its outside (orange)
// as front faces and its inside (blue) only through its open ends.
#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/geometry/CylinderGenerator.h"
#include "tests/render/ReferenceImage.h"
#include "tests/render/RenderFixture.h"

using namespace engine;
using namespace game;

namespace {

class TubeRender : public render_testing::RenderFixture {};

TEST_F(TubeRender, ABentTubeShowsItsOutsideAsTheFrontFace) {
    SceneObject& cameraObject = Make("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition({0.2f, 2.2f, -2.6f});
    cameraObject.GetTransform().LookAt({0.0f, 0.2f, 1.0f});
    cameraObject.AddComponent<Camera>().backgroundColor = {0.1f, 0.1f, 0.12f, 1.0f};
    SceneObject& lightObject = Make("Light");
    lightObject.GetTransform().SetEulerAngles({45.0f, -30.0f, 0.0f});
    lightObject.AddComponent<Light>().shadows = Light::LightShadows::None;

    // A tail as the runner lays it: along the ground, swinging left and right, rising at the end.
    std::vector<glm::vec3> points = {{0.0f, 0.2f, -1.0f}, {0.3f, 0.2f, -0.4f}, {0.6f, 0.2f, 0.2f},
                                     {0.3f, 0.2f, 0.8f},  {-0.4f, 0.2f, 1.2f}, {-0.8f, 0.5f, 1.8f},
                                     {-0.7f, 1.0f, 2.2f}};
    std::shared_ptr<Mesh> mesh;
    CylinderGenerator::CreateMesh(mesh, &points, 12, 0.18f);
    SceneObject& tube = Make("Tube");
    tube.AddComponent<MeshFilter>().mesh = mesh;
    auto material = Material::Create("DiffuseTwoSided");
    material->SetColor({1.0f, 0.55f, 0.1f, 1});
    material->SetColor("_BackColor", {0.2f, 0.4f, 1.0f, 1});
    tube.AddComponent<MeshRenderer>().SetSharedMaterial(material);
    Frames(1);

    const std::vector<uint8_t> pixels = Pixels();
    EXPECT_EQ(render_testing::CompareWithReference("bent_tube", Size, Size, pixels), "");
    // The middle of the bend is seen from outside: orange, never the blue of a back face.
    const glm::vec3 side = Camera::Main()->WorldToScreenPoint({0.6f, 0.2f, 0.2f});
    const glm::ivec4 outside = At(pixels, static_cast<int>(side.x), static_cast<int>(side.y));
    EXPECT_GT(outside.r, outside.b);
}

}  // namespace
