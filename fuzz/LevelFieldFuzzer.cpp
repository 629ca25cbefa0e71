// The runner level with one component field mutated: every inspector field of every component in
// runner.json and in the level files it includes, as the type registry lists them, is a target. The input's
// first four bytes pick the field; the rest is its new value (JSON where it parses as JSON, else the bytes as
// a string). The level is then built and played for a few frames with the finger down, with physics, input
// and value animations (no drawing). A mutated field must end in SceneError at load or in logged step errors,
// never in a crash, a hang or another exception.
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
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
    size_t file;                             // which of the level's files holds it
    nlohmann::json::json_pointer component;  // the component's entry in that file
    std::string field;
};

struct LevelFile {
    std::string name;  // beneath the assets folder
    nlohmann::json json;
    std::string text;  // as shipped, written back after an input that changed the file
};

struct Level {
    std::deque<LevelFile> files;  // the scene file, then the files it includes (in place as more come)
    std::vector<Target> targets;
};

void Collect(const std::filesystem::path& root, const nlohmann::json& object,
             const nlohmann::json::json_pointer& at, size_t file, Level& level);

/// An entry { "include": "runner/level-1.json" } stands for the object of that file, named beneath the
/// including file's folder: its fields are targets too, mutated in their own file.
void CollectIncluded(const std::filesystem::path& root, const std::string& name, size_t from, Level& level) {
    const std::string& including = level.files[from].name;
    const std::string folder = including.substr(0, including.find_last_of('/') + 1);
    LevelFile included;
    included.name = folder + name;
    included.text = engine::ResourceStore::ReadTextIn(root, included.name);
    included.json = engine::JsonText::Parse(included.text);
    level.files.push_back(std::move(included));
    const size_t file = level.files.size() - 1;
    Collect(root, level.files[file].json, nlohmann::json::json_pointer(), file, level);
}

void Collect(const std::filesystem::path& root, const nlohmann::json& object,
             const nlohmann::json::json_pointer& at, size_t file, Level& level) {
    if (object.contains("include")) {
        CollectIncluded(root, object["include"].get<std::string>(), file, level);
        return;
    }
    if (object.contains("components")) {
        const nlohmann::json& components = object["components"];
        for (size_t c = 0; c < components.size(); ++c) {
            const engine::TypeInfo* type =
                engine::TypeRegistry::Find(components[c]["type"].get<std::string>());
            if (type == nullptr)
                continue;
            for (const engine::FieldInfo& field : type->Fields()) {
                if (!field.isState && !field.isStatic)
                    level.targets.push_back({file, at / "components" / c, field.name});
            }
        }
    }
    if (object.contains("children")) {
        const nlohmann::json& children = object["children"];
        for (size_t i = 0; i < children.size(); ++i)
            Collect(root, children[i], at / "children" / i, file, level);
    }
}

const Level& TheLevel(const FuzzAssets& assets, engine::SceneManager& scenes) {
    static const Level level = [&] {
        Level made;
        LevelFile scene;
        scene.name = "scenes/" + scenes.Settings().Scenes().at(1) + ".json";
        scene.text = engine::ResourceStore::ReadTextIn(assets.Root(), scene.name);
        scene.json = engine::JsonText::Parse(scene.text);
        made.files.push_back(std::move(scene));
        const nlohmann::json& objects = made.files[0].json["objects"];
        for (size_t i = 0; i < objects.size(); ++i)
            Collect(assets.Root(), objects[i], nlohmann::json::json_pointer("/objects") / i, 0, made);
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

    const LevelFile& file = level.files[target.file];
    nlohmann::json mutated = file.json;
    mutated[target.component][target.field] = std::move(value);
    const std::string text = mutated.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    engine::LogCapture quiet;
    assets.Write(file.name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    std::unique_ptr<engine::Scene> built;
    try {
        built = scenes.Build(1);
    } catch (const engine::SceneError&) {
        built = nullptr;
    }
    // The next input mutates a field of any of the files: each holds its shipped text again.
    assets.Write(file.name, reinterpret_cast<const std::uint8_t*>(file.text.data()), file.text.size());
    if (!built)
        return 0;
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
