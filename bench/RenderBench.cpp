// One frame of the reference scene at 720 x 1280 on llvmpipe with two rasterizer threads: 300 lit
// objects casting shadows on a ground plane, a UI canvas with labels and bars, one image hook.
#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/EngineContext.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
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

using namespace engine;

namespace {

/// Copies the frame through a material pass, as a post-processing effect does.
class CopyEffect : public Component {
public:
    // Made together with the component, so the hook creates no material during a frame.
    std::shared_ptr<Material> material = Material::Create("Blit");

protected:
    void OnRenderImage(RenderTexture& source, RenderTexture& target) override {
        Graphics::Blit(source, &target, *material, 0);
    }
};

void ReferenceSceneFrame(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "2", 1);  // read by Mesa when the context is made
    EngineContext::Options options;
    // With input, animations and physics off, the frame time is left mostly to rendering and the
    // UI.
    options.input = false;
    options.animations = false;
    options.physics = false;
    EngineContext context(options);
    Engine& engine = context.GetEngine();
    Scene& scene = engine.ActiveScene();

    SceneObject& camera = scene.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.GetTransform().SetPosition({0, 9, -14});
    camera.GetTransform().LookAt({0, 0, 6});
    camera.AddComponent<Camera>();
    // The hook sits on the camera's own object, so that the camera's image passes through it.
    camera.AddComponent<CopyEffect>();
    scene.CreateObject("Light").GetTransform().SetEulerAngles({50, 30, 0});
    // The chained call above keeps no reference to the new object, so it is looked up again by its
    // name.
    scene.FindPath("Light")->AddComponent<Light>();
    SceneObject& ground = Primitives::CreateObject(PrimitiveType::Plane);
    ground.GetTransform().SetLocalScale({3, 1, 4});
    for (int i = 0; i < 300; ++i) {
        // Every third object is a sphere, which makes 100 spheres and 200 cubes, mixed throughout
        // the grid.
        SceneObject& object =
            Primitives::CreateObject(i % 3 == 0 ? PrimitiveType::Sphere : PrimitiveType::Cube);
        // Fifteen columns, 1.6 apart and centred on x = 0, by twenty rows from z = -4 to 26.4.
        // Object 31 is in column 1 of row 2, at x = 1.6 - 11.2 = -9.6 and z = 3.2 - 4 = -0.8.
        object.GetTransform().SetPosition(
            {static_cast<float>(i % 15) * 1.6f - 11.2f, 0.5f, static_cast<float>(i / 15) * 1.6f - 4.0f});
        // Red rises by 0.002 per object, from 0.3 to 0.898, so no two objects are given the same
        // colour.
        object.GetComponent<MeshRenderer>()->GetMaterial().SetColor(
            {0.3f + 0.002f * static_cast<float>(i), 0.5f, 0.7f, 1});
    }
    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    for (int i = 0; i < 6; ++i) {
        SceneObject& label = scene.CreateObject("Label", &canvas.GetTransform());
        auto& rect = label.AddComponent<RectTransform>();
        rect.sizeDelta = {600, 80};
        // Labels go down from y = 500 to 50 in steps of 90, and the bars below from -200 to -450
        // in steps of 50, so the 80-high labels and 30-high bars do not overlap.
        rect.SetAnchoredPosition({0, 500.0f - 90.0f * static_cast<float>(i)});
        label.AddComponent<Text>().text = "Gems " + std::to_string(100 * i);
        SceneObject& bar = scene.CreateObject("Bar", &canvas.GetTransform());
        auto& barRect = bar.AddComponent<RectTransform>();
        barRect.sizeDelta = {500, 30};
        barRect.SetAnchoredPosition({0, -200.0f - 50.0f * static_cast<float>(i)});
        Image& image = bar.AddComponent<Image>();
        image.type = Image::Type::Filled;
        // The fill runs from 0.15 to 0.9, so each bar is drawn partly filled, neither empty nor
        // full.
        image.fillAmount = 0.15f * static_cast<float>(i + 1);
    }
    // Five frames go by untimed, so that work done only when something is first drawn stays out of
    // the measurement.
    for (int i = 0; i < 5; ++i)
        engine.Frame(1.0f / 60.0f);

    for (auto _ : state)
        engine.Frame(1.0f / 60.0f);
    state.counters["draw_calls"] = RenderStats::DrawCalls();
    state.counters["gl_objects"] = RenderStats::LiveGlObjects();
}

}  // namespace

// At least three seconds of measuring gives an average over more frames, as a single one is slow
// to draw in software.
BENCHMARK(ReferenceSceneFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);
