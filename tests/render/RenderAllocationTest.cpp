// Counts the program's heap allocations to check that a steady frame of rendering makes none.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/EngineContext.h"
#include "engine/core/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

/// A small headless screen with the renderer, and the interface when asked for.
EngineContext::Options Drawn(bool ui) {
    EngineContext::Options options = EngineContext::Options::NoSystems();
    options.graphics = EngineContext::Graphics::Headless;
    options.width = 128;
    options.height = 128;
    options.ui = ui;
    return options;
}

/// The scene's main camera at `position`, looking along +z unless turned.
SceneObject& AddMainCamera(Scene& scene, glm::vec3 position) {
    SceneObject& camera = scene.CreateObject("Camera");
    camera.SetTag("MainCamera");
    camera.GetTransform().SetPosition(position);
    camera.AddComponent<Camera>();
    return camera;
}

// Adds an image effect to the camera, so that borrowing and returning a temporary texture is part
// of the measured frame.
class CopyThroughTemporary : public Component {
protected:
    void OnRenderImage(RenderTexture& source, RenderTexture& target) override {
        // The same descriptor on each call lets a texture released in one frame serve the next,
        // which the check for new GL objects depends on.
        RenderTexture* middle = RenderTexture::GetTemporary(source.Descriptor());
        Graphics::Blit(source, middle);
        Graphics::Blit(*middle, &target);
        // Released only after the second blit has read it, since a released texture may be handed
        // to someone else.
        RenderTexture::ReleaseTemporary(middle);
    }
};

TEST(RenderAllocation, ASteadyFrameAllocatesNothingAndMakesNoGlObjects) {
    EngineContext context(Drawn(true));
    Engine& engine = context.GetEngine();
    RenderSystem& renderer = *context.Renderer();
    Scene& scene = engine.ActiveScene();

    SceneObject& camera = AddMainCamera(scene, {0, 2, -6});
    camera.GetTransform().LookAt({0, 0, 0});
    camera.AddComponent<CopyThroughTemporary>();
    scene.CreateObject("Light").AddComponent<Light>();
    for (int i = 0; i < 5; ++i) {
        SceneObject& cube = Primitives::CreateObject(PrimitiveType::Cube);
        cube.GetTransform().SetPosition({static_cast<float>(i) - 2.0f, 0, 0});
        cube.GetComponent<MeshRenderer>()->GetMaterial().SetColor(
            {0.2f * static_cast<float>(i), 0.5f, 0.5f, 1});
    }
    auto& line = scene.CreateObject("Line").AddComponent<LineRenderer>();
    line.SetPositionCount(3);
    line.SetPosition(1, {1, 1, 0});
    line.SetPosition(2, {2, 0, 0});
    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& label = scene.CreateObject("Label", &canvas.GetTransform());
    label.AddComponent<RectTransform>();
    label.AddComponent<Text>().text = "Gems 120";
    SceneObject& bar = scene.CreateObject("Bar", &canvas.GetTransform());
    bar.AddComponent<RectTransform>().sizeDelta = {300, 40};
    bar.AddComponent<Image>().type = Image::Type::Filled;
    SceneObject& sign = scene.CreateObject("Sign");
    Canvas& signCanvas = sign.AddComponent<Canvas>();
    signCanvas.renderMode = Canvas::RenderMode::WorldSpace;
    signCanvas.size = {200, 100};
    sign.GetTransform().SetPosition({0, 1.5f, -1});
    sign.GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
    sign.GetTransform().SetLocalScale(glm::vec3(0.01f));
    SceneObject& signLabel = scene.CreateObject("Value", &sign.GetTransform());
    signLabel.AddComponent<RectTransform>().sizeDelta = {200, 100};
    signLabel.AddComponent<Text>().text = "7 x";
    SceneObject& signBar = scene.CreateObject("Bar", &sign.GetTransform());
    signBar.AddComponent<RectTransform>().sizeDelta = {200, 20};
    signBar.AddComponent<Image>().type = Image::Type::Filled;

    renderer.SetGizmos(true);
    for (int i = 0; i < 5; ++i)
        engine.Frame(1.0f / 60.0f);
    const long before = static_cast<long>(engine::AllocationCounter::Count());
    int created = 0;
    for (int i = 0; i < 10; ++i) {
        bar.GetComponent<Image>()->fillAmount = 0.1f * static_cast<float>(i);
        signBar.GetComponent<Image>()->fillAmount = 1.0f - 0.1f * static_cast<float>(i);
        engine.Frame(1.0f / 60.0f);
        created += RenderStats::GlObjectsCreated();
    }
    EXPECT_EQ(static_cast<long>(engine::AllocationCounter::Count()) - before, 0);
    EXPECT_EQ(created, 0);
    EXPECT_GT(RenderStats::DrawCalls(), 8);
}

// Elements that come and go and change canvases make the draw order anew, from reserved room.
TEST(RenderAllocation, InterfaceElementsChangingPlacesAllocateNothing) {
    EngineContext context(Drawn(true));
    Engine& engine = context.GetEngine();
    Scene& scene = engine.ActiveScene();
    SceneObject& hud = scene.CreateObject("Hud");
    hud.AddComponent<Canvas>();
    SceneObject& sign = scene.CreateObject("Sign");
    sign.AddComponent<Canvas>().renderMode = Canvas::RenderMode::WorldSpace;
    sign.GetTransform().SetLocalScale(glm::vec3(0.01f));
    SceneObject& label = scene.CreateObject("Label", &hud.GetTransform());
    label.AddComponent<RectTransform>();
    label.AddComponent<Text>().text = "12";
    Image& icon = label.AddComponent<Image>();
    auto frame = [&](int i) {
        label.GetTransform().SetParent(&(i % 2 == 0 ? sign : hud).GetTransform(), false);
        icon.SetEnabled(i % 3 != 0);
        engine.Frame(1.0f / 60.0f);
    };
    for (int i = 0; i < 6; ++i)
        frame(i);  // every state once: the meshes and lists take their room
    const long before = static_cast<long>(engine::AllocationCounter::Count());
    for (int i = 0; i < 12; ++i)
        frame(i);
    EXPECT_EQ(static_cast<long>(engine::AllocationCounter::Count()) - before, 0);
}

// A renderer that waits inactive (a template's, an effect shown later) is drawn once when its scene's
// programs are prepared: its first draw in play builds nothing in the driver. Its mesh has a layout
// of its own (positions and normals, a few vertices, as the tail's tube starts), which llvmpipe
// compiles a vertex fetch for, allocating, on the first draw that uses it.
TEST(RenderAllocation, AnInactiveRenderersFirstDrawAllocatesNothing) {
    EngineContext context(Drawn(false));
    Engine& engine = context.GetEngine();
    Scene& scene = engine.ActiveScene();
    AddMainCamera(scene, {0, 0, -4});
    scene.CreateObject("Light").AddComponent<Light>();
    auto mesh = std::make_shared<Mesh>("Strip");
    const Mesh::InPlace strip = mesh->FillInPlace(14, 36);
    for (size_t i = 0; i < 14; ++i) {
        strip.positions[i] = {static_cast<float>(i / 2) * 0.2f - 0.6f, static_cast<float>(i % 2) * 0.5f, 0};
        strip.normals[i] = {0, 0, -1};
    }
    for (uint32_t quad = 0; quad < 6; ++quad) {
        const uint32_t a = 2 * quad;
        const uint32_t corners[6] = {a, a + 1, a + 2, a + 1, a + 3, a + 2};
        std::copy(corners, corners + 6, strip.indices.begin() + 6 * quad);
    }
    mesh->SetBounds(Bounds::FromMinMax({-0.6f, 0, 0}, {0.6f, 0.5f, 0}));
    SceneObject& hidden = scene.CreateObject("Hidden");
    hidden.AddComponent<MeshFilter>().mesh = mesh;
    hidden.AddComponent<MeshRenderer>();
    hidden.SetActive(false);
    for (int i = 0; i < 3; ++i)
        engine.Frame(1.0f / 60.0f);

    hidden.SetActive(true);
    const long before = static_cast<long>(engine::AllocationCounter::Count());
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(static_cast<long>(engine::AllocationCounter::Count()) - before, 0);
    EXPECT_EQ(RenderStats::ProgramsCompiledThisFrame(), 0);
    EXPECT_GE(RenderStats::DrawCalls(), 1) << "the strip is drawn";
}

// A pool's line is enabled and put away at once, long before it first shows: the render system readies
// it in the next frame, so that its first flight makes no GL object and compiles nothing.
TEST(RenderAllocation, ALinePutAwayAtOnceIsReadiedForItsFirstDraw) {
    EngineContext context(Drawn(false));
    Engine& engine = context.GetEngine();
    Scene& scene = engine.ActiveScene();
    AddMainCamera(scene, {0, 0, -4});
    SceneObject& pooled = scene.CreateObject("Pooled");
    auto& line = pooled.AddComponent<LineRenderer>();
    line.SetPositionCount(2);
    line.SetPosition(1, {0, 0.5f, 0});
    line.GetMaterial();
    pooled.SetActive(false);
    for (int i = 0; i < 3; ++i)
        engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(line.Prepared());

    pooled.SetActive(true);
    const long before = static_cast<long>(engine::AllocationCounter::Count());
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(static_cast<long>(engine::AllocationCounter::Count()) - before, 0);
    EXPECT_EQ(RenderStats::GlObjectsCreated(), 0);
    EXPECT_EQ(RenderStats::ProgramsCompiledThisFrame(), 0);
    EXPECT_GE(RenderStats::DrawCalls(), 1) << "the line is drawn";
}

}  // namespace
}  // namespace engine
