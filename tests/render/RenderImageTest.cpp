// Small scenes drawn headless on llvmpipe and compared with the reference images in references/.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ReferenceImage.h"
#include "RenderFixture.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/TemporaryTexturePool.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

using render_testing::CompareWithReference;

constexpr const char* InvertShader = R"(@shader Invert
@pass Invert
@cull off
@ztest always
@zwrite off
@vertex
out vec2 v_Uv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_Uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
@fragment
uniform sampler2D _MainTex;
in vec2 v_Uv;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, v_Uv);
    fragColor = vec4(1.0 - c.rgb, 1.0);
}
)";

/// Fills its target with the inverted colours of its source.
class InvertColors : public Component {
public:
    std::shared_ptr<Material> material =
        std::make_shared<Material>(Shader::Parse(InvertShader, "Invert.shader"));

protected:
    void OnRenderImage(RenderTexture& source, RenderTexture& target) override {
        Graphics::Blit(source, &target, *material);
    }
};

/// Has an image hook that leaves its target alone: the image must pass through unchanged.
class IdleHook : public Component {
protected:
    void OnRenderImage(RenderTexture&, RenderTexture&) override {}
};

/// A camera's companion with a frame step and no image step, as the runner's LookAt.
class FrameStepOnly : public Component {
protected:
    void Update() override {}
};

/// The renderer with the interface: a scene without canvases draws no interface.
class RenderImageTest : public render_testing::RenderFixture {
protected:
    RenderImageTest() : RenderFixture(WithInterface()) {}

    Camera& AddCamera(glm::vec3 position, glm::vec3 target, Color background = {0.1f, 0.1f, 0.12f, 1.0f}) {
        SceneObject& object = Make("Main Camera");
        object.SetTag("MainCamera");
        object.GetTransform().SetPosition(position);
        object.GetTransform().LookAt(target);
        Camera& camera = object.AddComponent<Camera>();
        camera.backgroundColor = background;
        return camera;
    }

    Light& AddLight(glm::vec3 euler) {
        SceneObject& object = Make("Light");
        object.GetTransform().SetEulerAngles(euler);
        return object.AddComponent<Light>();
    }

    SceneObject& AddPrimitive(PrimitiveType type, glm::vec3 position, Color color,
                              glm::vec3 scale = glm::vec3(1.0f)) {
        SceneObject& object = Primitives::CreateObject(type);
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetLocalScale(scale);
        object.GetComponent<MeshRenderer>()->GetMaterial().SetColor(color);
        return object;
    }

    void ExpectMatchesReference(const std::string& name) {
        const std::vector<uint8_t> pixels = Pixels();
        EXPECT_EQ(CompareWithReference(name, Size, Size, pixels), "");
    }
};

TEST_F(RenderImageTest, LitCubeCastsItsShadowOnThePlane) {
    AddCamera({2.5f, 3.0f, -4.0f}, {0.0f, 0.3f, 0.0f});
    AddLight({50.0f, 30.0f, 0.0f});
    AddPrimitive(PrimitiveType::Plane, {0, 0, 0}, {0.8f, 0.8f, 0.8f, 1}, glm::vec3(0.6f));
    AddPrimitive(PrimitiveType::Cube, {0, 0.5f, 0}, {0.9f, 0.25f, 0.2f, 1});
    Frames(2);
    ExpectMatchesReference("lit_cube");
}

TEST_F(RenderImageTest, LineRendererDrawsACameraFacingStripWithItsColours) {
    AddCamera({0, 0, -5}, {0, 0, 0});
    auto& line = Make("Line").AddComponent<LineRenderer>();
    line.SetPositionCount(4);
    const glm::vec3 points[] = {{-2, -1, 0}, {-0.7f, 1, 0}, {0.7f, -1, 0}, {2, 1, 0}};
    line.SetPositions(points);
    line.startWidth = 0.1f;
    line.endWidth = 0.4f;
    line.SetColors({1, 0.9f, 0.1f, 1}, {0.1f, 0.8f, 1, 1});
    Frames(1);
    ExpectMatchesReference("line");
}

/// An open tube along +z in the ring-major layout of the tail's tube: outside faces front.
std::shared_ptr<Mesh> Tube(int rings, int corners, float radius, float length) {
    std::vector<glm::vec3> positions;
    std::vector<uint32_t> indices;
    for (int i = 0; i < rings; ++i) {
        const float z = length * static_cast<float>(i) / static_cast<float>(rings - 1);
        for (int j = 0; j < corners; ++j) {
            const float theta = static_cast<float>(j) / static_cast<float>(corners) * 6.2831855f;
            // N = (1, 0, 0) and B = cross(N, T) = (0, -1, 0) around T = +z: corner j at c + N sin + B cos.
            positions.push_back({radius * std::sin(theta), -radius * std::cos(theta), z});
            if (i < rings - 1) {
                const auto a = static_cast<uint32_t>(i * corners + j);
                const auto b = static_cast<uint32_t>(i * corners + (j + 1 == corners ? 0 : j + 1));
                const auto r = static_cast<uint32_t>(corners);
                indices.insert(indices.end(), {a, b, a + r, b, b + r, a + r});
            }
        }
    }
    auto mesh = std::make_shared<Mesh>("Tube");
    mesh->SetVertices(positions);
    mesh->SetTriangles(indices);
    mesh->RecalculateNormals();
    return mesh;
}

TEST_F(RenderImageTest, TubeShowsItsOutsideAsFrontAndItsInsideAsBack) {
    AddCamera({1.2f, 0.9f, -2.2f}, {0, 0, 1.2f});
    AddLight({30.0f, -40.0f, 0.0f}).shadows = Light::LightShadows::None;
    SceneObject& tube = Make("Tube");
    const auto mesh = Tube(8, 16, 0.5f, 3.0f);
    for (int v = 0; v < mesh->VertexCount(); ++v) {
        const glm::vec3 p = mesh->Vertices()[static_cast<size_t>(v)];
        ASSERT_GT(glm::dot(mesh->Normals()[static_cast<size_t>(v)], glm::vec3(p.x, p.y, 0.0f)), 0.0f);
    }
    tube.AddComponent<MeshFilter>().mesh = mesh;
    auto material = Material::Create("DiffuseTwoSided");
    material->SetColor({1.0f, 0.55f, 0.1f, 1});
    material->SetColor("_BackColor", {0.2f, 0.4f, 1.0f, 1});
    tube.AddComponent<MeshRenderer>().SetSharedMaterial(material);
    Frames(1);
    ExpectMatchesReference("tube");

    // Inside the mouth only back faces show: blue, never orange.
    const std::vector<uint8_t> pixels = Pixels();
    const glm::vec3 mouth = Camera::Main()->WorldToScreenPoint({0, 0, 0.2f});
    const glm::ivec4 inside = At(pixels, static_cast<int>(mouth.x), static_cast<int>(mouth.y));
    EXPECT_GT(inside.b, inside.r);
}

TEST_F(RenderImageTest, UiPanelWithLabelAndHalfFilledBar) {
    AddCamera({0, 0, -5}, {0, 0, 0});
    SceneObject& canvasObject = Make("Canvas");
    canvasObject.AddComponent<Canvas>();
    auto element = [&](const std::string& name, Transform& parent, glm::vec2 size,
                       glm::vec2 position) -> SceneObject& {
        SceneObject& object = engine.ActiveScene().CreateObject(name, &parent);
        auto& rect = object.AddComponent<RectTransform>();
        rect.sizeDelta = size;
        rect.SetAnchoredPosition(position);
        return object;
    };
    SceneObject& panel = element("Panel", canvasObject.GetTransform(), {600, 700}, {0, 0});
    panel.AddComponent<Image>().color = {0.15f, 0.2f, 0.35f, 0.9f};
    SceneObject& label = element("Label", panel.GetTransform(), {560, 200}, {0, 180});
    Text& text = label.AddComponent<Text>();
    text.text = "Level 3";
    text.fontSize = 110;
    text.color = Color::White();
    SceneObject& bar = element("Bar", panel.GetTransform(), {500, 120}, {0, -150});
    Image& fill = bar.AddComponent<Image>();
    fill.type = Image::Type::Filled;
    fill.fillAmount = 0.5f;
    fill.color = {0.2f, 0.9f, 0.3f, 1};
    Frames(1);
    ExpectMatchesReference("ui_panel");

    // The bar's world corners are screen pixels: its left quarter is green, its right quarter is not.
    const std::vector<uint8_t> pixels = Pixels();
    const auto corners = bar.GetComponent<RectTransform>()->WorldCorners();
    const float y = (corners[0].y + corners[1].y) * 0.5f;
    const float left = glm::mix(corners[0].x, corners[3].x, 0.25f);
    const float right = glm::mix(corners[0].x, corners[3].x, 0.75f);
    EXPECT_GT(At(pixels, static_cast<int>(left), static_cast<int>(y)).g, 200);
    EXPECT_LT(At(pixels, static_cast<int>(right), static_cast<int>(y)).g, 120);
}

TEST_F(RenderImageTest, WorldSpaceLabelsStandInTheSceneAndHideBehindNearerGeometry) {
    AddCamera({0, 1.2f, -5}, {0, 0.6f, 0});
    AddLight({50.0f, 30.0f, 0.0f});
    AddPrimitive(PrimitiveType::Plane, {0, 0, 0}, {0.8f, 0.8f, 0.8f, 1}, glm::vec3(0.6f));
    AddPrimitive(PrimitiveType::Cube, {0, 0.5f, 0}, {0.9f, 0.25f, 0.2f, 1});
    // A 200 x 100 canvas at scale 0.008 is 1.6 x 0.8 world units; the camera looks along its +z.
    auto label = [&](const std::string& name, glm::vec3 position) -> SceneObject& {
        SceneObject& object = Make(name);
        Canvas& canvas = object.AddComponent<Canvas>();
        canvas.renderMode = Canvas::RenderMode::WorldSpace;
        canvas.size = {200, 100};
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
        object.GetTransform().SetLocalScale(glm::vec3(0.008f));
        return object;
    };
    auto element = [&](const std::string& name, SceneObject& parent, glm::vec2 size,
                       glm::vec2 position) -> SceneObject& {
        SceneObject& object = engine.ActiveScene().CreateObject(name, &parent.GetTransform());
        auto& rect = object.AddComponent<RectTransform>();
        rect.sizeDelta = size;
        rect.SetAnchoredPosition(position);
        return object;
    };
    auto text = [](SceneObject& object, const std::string& value, Color color) {
        Text& added = object.AddComponent<Text>();
        added.text = value;
        added.fontSize = 60;
        added.color = color;
    };
    // In front of the cube: a translucent panel with its value.
    SceneObject& front = label("Front", {-0.9f, 1.1f, -1.0f});
    element("Panel", front, {200, 100}, {0, 0}).AddComponent<Image>().color = {0.1f, 0.15f, 0.4f, 0.8f};
    text(element("Value", front, {200, 100}, {0, 0}), "7 x", Color::White());
    // Behind the cube, its left part hidden: a value over a half-filled bar.
    SceneObject& back = label("Back", {1.1f, 0.55f, 1.5f});
    text(element("Value", back, {200, 60}, {0, 20}), "10 x", {1.0f, 0.85f, 0.1f, 1});
    SceneObject& bar = element("Bar", back, {200, 30}, {0, -35});
    Image& fill = bar.AddComponent<Image>();
    fill.type = Image::Type::Filled;
    fill.fillAmount = 0.5f;
    fill.color = {0.2f, 0.9f, 0.3f, 1};
    Frames(2);
    ExpectMatchesReference("world_labels");

    // The bar is seen where its world corners project; where the cube stands in front of it, the
    // cube hides it.
    const std::vector<uint8_t> pixels = Pixels();
    const Camera& camera = *Camera::Main();
    const auto corners = bar.GetComponent<RectTransform>()->WorldCorners();
    auto onBar = [&](float along) {
        const glm::vec3 left = (corners[0] + corners[1]) * 0.5f;
        const glm::vec3 world = glm::mix(left, (corners[3] + corners[2]) * 0.5f, along);
        const glm::vec3 screen = camera.WorldToScreenPoint(world);
        return At(pixels, static_cast<int>(screen.x), static_cast<int>(screen.y));
    };
    const glm::ivec4 hidden = onBar(0.05f);
    EXPECT_GT(hidden.r, hidden.g);  // the red cube
    const glm::ivec4 shown = onBar(0.4f);
    EXPECT_GT(shown.g, 180);
    EXPECT_LT(shown.r, 120);
    const glm::ivec4 unfilled = onBar(0.8f);
    EXPECT_LT(unfilled.g, 180);
    // The front panel stands before the top-left of the cube: the red face shows through it, tinted blue.
    const glm::vec3 panel =
        camera.WorldToScreenPoint(front.GetTransform().Position() + glm::vec3(0.6f, -0.3f, 0));
    const glm::ivec4 tinted = At(pixels, static_cast<int>(panel.x), static_cast<int>(panel.y));
    EXPECT_GT(tinted.b, tinted.r);
}

TEST_F(RenderImageTest, WorldSpaceLabelsAreHiddenBehindObjectsShownBeforeThemAndFadeFarAway) {
    AddCamera({0, 0, 0}, {0, 0, 1}, {0, 0, 0, 1});
    // Each white label sits on its own line of sight, sized by its distance so that all of them cover
    // the same pixels; an unlit cube stands on that line in front of the label or behind it. Labels
    // fade between 24 and 40 units from the camera (UIWorld's defaults).
    struct Case {
        float column;    // the line of sight's x per unit of depth
        float distance;  // of the label from the camera
        float cube;      // distance of a cube on the same line, 0 for none
        int lowest, highest;
    };
    const Case cases[] = {
        {-0.45f, 8.0f, 0.0f, 240, 255},  // near, nothing in the way: shown whole
        {-0.15f, 8.0f, 6.0f, 0, 40},     // behind a cube: the cube's black shows
        {0.15f, 8.0f, 10.0f, 240, 255},  // before a cube: shown
        {0.3f, 32.0f, 0.0f, 60, 200},    // halfway through the fade
        {0.45f, 60.0f, 0.0f, 0, 10},     // past the fade: gone
    };
    auto unlit = std::make_shared<Material>(Shader::Find("Unlit"));
    unlit->SetColor({0, 0, 0, 1});
    for (const Case& c : cases) {
        SceneObject& label = Make("Label");
        Canvas& canvas = label.AddComponent<Canvas>();
        canvas.renderMode = Canvas::RenderMode::WorldSpace;
        canvas.size = {100, 100};
        label.GetTransform().SetPosition(glm::vec3(c.column, 0.0f, 1.0f) * c.distance);
        label.GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
        label.GetTransform().SetLocalScale(glm::vec3(0.0008f * c.distance));
        SceneObject& quad = engine.ActiveScene().CreateObject("Quad", &label.GetTransform());
        quad.AddComponent<RectTransform>().sizeDelta = {100, 100};
        quad.AddComponent<Image>().color = Color::White();
        if (c.cube > 0.0f) {
            SceneObject& cube = AddPrimitive(PrimitiveType::Cube, glm::vec3(c.column, 0.0f, 1.0f) * c.cube,
                                             Color::White(), glm::vec3(0.12f * c.cube));
            cube.GetComponent<MeshRenderer>()->SetSharedMaterial(unlit);
        }
    }
    Frames(2);
    const std::vector<uint8_t> pixels = Pixels();
    const Camera& camera = *Camera::Main();
    for (const Case& c : cases) {
        const glm::vec3 screen = camera.WorldToScreenPoint(glm::vec3(c.column, 0.0f, 1.0f) * c.distance);
        const glm::ivec4 seen = At(pixels, static_cast<int>(screen.x), static_cast<int>(screen.y));
        EXPECT_GE(seen.g, c.lowest) << "label at " << c.distance << ", cube at " << c.cube;
        EXPECT_LE(seen.g, c.highest) << "label at " << c.distance << ", cube at " << c.cube;
    }
}

TEST_F(RenderImageTest, EditModeDrawsTheSceneAndItsInterface) {
    // Edit mode wakes only the components that ask for it: the camera, the light, the renderers and
    // the canvases must, or an edited scene shows nothing.
    engine.SetEditMode(true);
    AddCamera({0, 0, -5}, {0, 0, 0}, {0.1f, 0.1f, 0.12f, 1.0f});
    AddLight({50.0f, 30.0f, 0.0f});
    AddPrimitive(PrimitiveType::Cube, {0, 0, 0}, {0.9f, 0.25f, 0.2f, 1});
    SceneObject& hud = Make("Hud");
    hud.AddComponent<Canvas>();
    SceneObject& corner = engine.ActiveScene().CreateObject("Corner", &hud.GetTransform());
    auto& rect = corner.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    rect.sizeDelta = {200, 200};
    corner.AddComponent<Image>().color = {0.1f, 0.9f, 0.2f, 1};
    Frames(1);
    const std::vector<uint8_t> pixels = Pixels();
    const glm::ivec4 cube = At(pixels, Size / 2, Size / 2);
    EXPECT_GT(cube.r, 100);
    EXPECT_GT(cube.r, cube.b + 40);
    const glm::ivec4 image = At(pixels, 5, 5);
    EXPECT_GT(image.g, 200);
    EXPECT_LT(image.r, 60);
}

TEST_F(RenderImageTest, ImageHookThatInvertsColoursInvertsTheFrame) {
    Camera& camera = AddCamera({2.5f, 3.0f, -4.0f}, {0.0f, 0.3f, 0.0f});
    AddLight({50.0f, 30.0f, 0.0f});
    AddPrimitive(PrimitiveType::Plane, {0, 0, 0}, {0.8f, 0.8f, 0.8f, 1}, glm::vec3(0.6f));
    AddPrimitive(PrimitiveType::Sphere, {0, 0.5f, 0}, {0.2f, 0.5f, 0.9f, 1});
    camera.Owner().AddComponent<IdleHook>();
    Frames(1);
    const std::vector<uint8_t> plain = Pixels();
    camera.Owner().AddComponent<InvertColors>();
    Frames(1);
    const std::vector<uint8_t> inverted = Pixels();
    int worst = 0;
    for (size_t i = 0; i < plain.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(255 - plain[i + c] - inverted[i + c]));
    }
    EXPECT_LE(worst, 2);
    ExpectMatchesReference("invert");
}

TEST_F(RenderImageTest, ComponentWithoutAnImageStepLeavesTheCameraDrawingToTheFrame) {
    Camera& camera = AddCamera({2.5f, 3.0f, -4.0f}, {0.0f, 0.3f, 0.0f});
    AddLight({50.0f, 30.0f, 0.0f});
    AddPrimitive(PrimitiveType::Cube, {0, 0.5f, 0}, {0.9f, 0.25f, 0.2f, 1});
    Frames(1);
    const int plainDraws = RenderStats::DrawCalls();
    const std::vector<uint8_t> plain = Pixels();

    // No temporary image, no copy: the same draws and the same pixels as the bare camera.
    camera.Owner().AddComponent<FrameStepOnly>();
    TemporaryTexturePool::Instance().Clear();
    Frames(1);
    EXPECT_EQ(TemporaryTexturePool::Instance().Size(), 0);
    EXPECT_EQ(RenderStats::DrawCalls(), plainDraws);
    EXPECT_EQ(Pixels(), plain);

    // A hook, even one that does nothing, takes the indirect path: a temporary image and its copy.
    camera.Owner().AddComponent<IdleHook>();
    Frames(1);
    EXPECT_GE(TemporaryTexturePool::Instance().Size(), 1);
    EXPECT_EQ(RenderStats::DrawCalls(), plainDraws + 1);
}

}  // namespace
}  // namespace engine
