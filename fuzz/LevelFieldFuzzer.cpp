// The runner level with one component field mutated: every inspector field of every component in
// runner.json, as the type registry lists them, is a target. The input's first four bytes pick the
// field; the rest is its new value (JSON where it parses as JSON, else the bytes as a string). The
// level is then built and played for a few frames with the finger down, with physics, input and
// value animations (no drawing). A mutated field must end in SceneError at load or in logged step
// errors, never in a crash, a hang or another exception.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/EngineContext.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldInfo.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/ResourceStore.h"
#include "fuzz/FuzzAssets.h"
#include "game/GameRegistry.h"

namespace {

constexpr int FramesPerInput = 12;
constexpr float FrameTime = 1.0f / 30.0f;

struct Target {
    nlohmann::json::json_pointer component;  // the component's entry in the scene file
    std::string field;
};

void Collect(const nlohmann::json& objects, const nlohmann::json::json_pointer& at,
             std::vector<Target>& out) {
    for (size_t i = 0; i < objects.size(); ++i) {
        const nlohmann::json& object = objects[i];
        const auto here = at / i;
        if (object.contains("components")) {
            const nlohmann::json& components = object["components"];
            for (size_t c = 0; c < components.size(); ++c) {
                const engine::TypeInfo* type =
                    engine::TypeRegistry::Find(components[c]["type"].get<std::string>());
                if (type == nullptr)
                    continue;
                for (const engine::FieldInfo& field : type->Fields()) {
                    if (!field.isState && !field.isStatic)
                        out.push_back({here / "components" / c, field.name});
                }
            }
        }
        if (object.contains("children"))
            Collect(object["children"], here / "children", out);
    }
}

struct Level {
    nlohmann::json scene;
    std::vector<Target> targets;
    std::string file;
};

const Level& TheLevel(const FuzzAssets& assets, engine::SceneManager& scenes) {
    static const Level level = [&] {
        Level made;
        made.file = "scenes/" + scenes.Settings().Scenes().at(1) + ".json";
        made.scene = engine::JsonText::Parse(engine::ResourceStore::ReadTextIn(assets.Root(), made.file));
        Collect(made.scene["objects"], nlohmann::json::json_pointer("/objects"), made.targets);
        return made;
    }();
    return level;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzAssets& assets = FuzzAssets::Shared();
    static engine::EngineContext* context = [] {
        engine::LogCapture quiet;
        engine::EngineContext::Options options;
        options.graphics = engine::EngineContext::Graphics::None;
        options.assets = assets.Root();
        return new engine::EngineContext(options);  // kept to the end, as the GL context is
    }();
    engine::SceneManager& scenes = *context->Scenes();
    const Level& level = TheLevel(assets, scenes);
    if (size < 4 || level.targets.empty())
        return 0;
    uint32_t pick = 0;
    std::memcpy(&pick, data, sizeof pick);
    const Target& target = level.targets[pick % level.targets.size()];
    const std::string_view rest(reinterpret_cast<const char*>(data) + 4, size - 4);
    nlohmann::json value;
    try {
        value = engine::JsonText::Parse(rest);
    } catch (const engine::JsonText::Fault&) {
        value = std::string(rest);
    }

    nlohmann::json scene = level.scene;
    scene[target.component][target.field] = std::move(value);
    const std::string text = scene.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    engine::LogCapture quiet;
    assets.Write(level.file, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    std::unique_ptr<engine::Scene> built;
    try {
        built = scenes.Build(1);
    } catch (const engine::SceneError&) {
        return 0;
    }
    game::ResetGameState();
    engine::Random::InitState(1);
    context->GetEngine().ReplaceScene(std::move(built));
    for (int frame = 0; frame < FramesPerInput; ++frame) {
        if (frame == 1)
            context->Input()->Queue(engine::InputEvent::Press({360.0f, 900.0f}));
        context->Frame(FrameTime);
    }
    context->Input()->Queue(engine::InputEvent::Release());
    context->GetEngine().ReplaceScene(std::make_unique<engine::Scene>("Fuzzed level ended"));
    return 0;
}
