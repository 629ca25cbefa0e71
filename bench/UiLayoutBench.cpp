// The interface's layout, which runs before every frame's drawing and on every press: placing the
// canvases, laying out the rectangles and putting the elements in draw order. The runner level's
// interface as its scene file builds it, and panels of labelled images in nested rows.
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/EngineContext.h"
#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/services/ResourceStore.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/GameRegistry.h"

using namespace engine;
using namespace game;

namespace {

constexpr int RunnerLevel = 1;
constexpr float FrameTime = 1.0f / 60.0f;

void RunnerLevelInterfaceLayout(benchmark::State& state) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "ui-layout-bench";
    std::filesystem::remove_all(data);
    RegisterEngineTypes();
    game::RegisterGameTypes();
    ResourceStore::SetRoot(FUSE_ASSETS_DIR);
    // The application's services over its data folder, handed to the context, which they outlive.
    SettingsStore settings(data);
    Analytics analytics;
    analytics.Open(data);
    // The game's systems, headless; the layout is what is measured, so no frame is drawn.
    EngineContext::Options options;
    options.settings = &settings;
    options.analytics = &analytics;
    options.draw = false;
    options.assets = FUSE_ASSETS_DIR;
    EngineContext context(options);
    context.Scenes()->LoadNow(RunnerLevel);
    for (int i = 0; i < 10; ++i)
        context.Frame(FrameTime);
    for (auto _ : state)
        context.Ui()->Layout();
}
BENCHMARK(RunnerLevelInterfaceLayout)->Unit(benchmark::kMicrosecond);

/// `panels` panels of ten rows, each row an image with a label on a child: 21 elements a panel. With
/// `moving`, a label changes rows before every layout, so that the draw order is made anew each time.
void Panels(benchmark::State& state, bool moving) {
    RegisterEngineTypes();
    EngineContext::Options options;
    options.draw = false;
    options.input = options.animations = options.physics = false;
    EngineContext context(options);
    Engine& engine = context.GetEngine();
    UiSystem& ui = *context.Ui();
    Scene& scene = engine.ActiveScene();
    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    auto element = [&](const std::string& name, SceneObject& parent) -> SceneObject& {
        SceneObject& object = scene.CreateObject(name, &parent.GetTransform());
        object.AddComponent<RectTransform>().sizeDelta = {200, 40};
        return object;
    };
    SceneObject* rows[2] = {nullptr, nullptr};
    SceneObject* label = nullptr;
    for (int p = 0; p < state.range(0); ++p) {
        SceneObject& panel = element("Panel", canvas);
        panel.AddComponent<Image>();
        for (int r = 0; r < 10; ++r) {
            SceneObject& row = element("Row", panel);
            row.AddComponent<Image>();
            label = &element("Label", row);
            label->AddComponent<Text>().text = "Row";
            rows[0] = rows[1];
            rows[1] = &row;
        }
    }
    engine.Frame(FrameTime);
    int side = 0;
    for (auto _ : state) {
        if (moving) {
            side = 1 - side;
            label->GetTransform().SetParent(&rows[side]->GetTransform(), false);
        }
        ui.Layout();
    }
    state.counters["elements"] = static_cast<double>(state.range(0) * 21);
}

void PanelsLayout(benchmark::State& state) {
    Panels(state, false);
}
BENCHMARK(PanelsLayout)->Arg(2)->Arg(20)->Unit(benchmark::kMicrosecond);

void PanelsLayoutAfterAMove(benchmark::State& state) {
    Panels(state, true);
}
BENCHMARK(PanelsLayoutAfterAMove)->Arg(2)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
