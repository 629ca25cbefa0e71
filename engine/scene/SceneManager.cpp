#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <unordered_set>
#include <utility>

#include <map>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/EngineContext.h"
#include "engine/core/BlockPool.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneJson.h"
#include "engine/services/ResourceStore.h"

namespace engine {

SceneManager::SceneManager(Engine& engine, std::filesystem::path assets)
    : engine_(engine),
      assets_(std::move(assets)),
      settings_(ProjectSettings::Load(assets_ / "project.json")),
      templates_(std::make_unique<TemplateStore>(assets_ / "templates", settings_)) {}

SceneManager::~SceneManager() = default;

namespace {
SceneManager* CurrentOrNull() {
    EngineContext* context = EngineContext::Current();
    return context != nullptr ? context->Scenes() : nullptr;
}
}  // namespace

SceneManager& SceneManager::Current() {
    SceneManager* manager = CurrentOrNull();
    if (manager == nullptr)
        throw std::logic_error("no scene manager is running");
    return *manager;
}

void SceneManager::LoadScene(int buildIndex) {
    Current().engine_.RequestSceneLoad([buildIndex] {
        // The manager is looked up when the load runs, not kept from the request.
        SceneManager* manager = CurrentOrNull();
        if (manager == nullptr)
            return;
        try {
            manager->LoadNow(buildIndex);
        } catch (const SceneError& error) {
            Log::Error(std::string("the scene could not be loaded, the current one stays: ") + error.what());
        }
    });
}

void SceneManager::LoadScene(std::string_view name) {
    try {
        // An unknown name is logged at once, before anything is queued. The logic_error from
        // Current() is no SceneError and reaches the caller.
        LoadScene(Current().ResolveScene(name));
    } catch (const SceneError& error) {
        Log::Error(error.what());
    }
}

int SceneManager::ResolveScene(std::string_view numberOrName) const {
    int index = -1;
    auto [end, error] =
        std::from_chars(numberOrName.data(), numberOrName.data() + numberOrName.size(), index);
    // The whole text must be a number to count as an index: "3" is one, while "3b" stops at the b
    // and is looked up as a name. So is a number too large for int, because from_chars then
    // reports an error.
    if (error == std::errc() && end == numberOrName.data() + numberOrName.size()) {
        if (index < 0 || index >= static_cast<int>(settings_.Scenes().size())) {
            throw SceneError("there is no scene with build index " + std::string(numberOrName) +
                             " (the project lists " + std::to_string(settings_.Scenes().size()) + ")");
        }
        return index;
    }
    if (auto found = settings_.BuildIndexOf(numberOrName))
        return *found;
    throw SceneError("there is no scene named '" + std::string(numberOrName) + "' in project.json");
}

std::unique_ptr<Scene> SceneManager::Build(int buildIndex) {
    return Build(buildIndex, *templates_);
}

struct SceneManager::ParsedScene {
    std::string text;
    nlohmann::json data;
};

const nlohmann::json& SceneManager::SceneData(int buildIndex, bool fresh) {
    const auto index = static_cast<size_t>(buildIndex);
    if (parsed_.size() <= index)
        parsed_.resize(settings_.Scenes().size());
    return Parsed(parsed_[index], assets_, "scenes/" + settings_.Scenes()[index] + ".json", fresh);
}

const nlohmann::json& SceneManager::Parsed(std::unique_ptr<ParsedScene>& slot,
                                           const std::filesystem::path& folder, const std::string& name,
                                           bool fresh) {
    std::string text;
    try {
        text = ResourceStore::ReadTextIn(folder, name);
    } catch (const ResourceError& error) {
        throw SceneError(folder.string() + ": " + error.what());
    }
    // Reading is cheap beside parsing: the file is read every time, and parsed again only when it
    // changed (a designer saved it) or a reload asks for it.
    if (!slot || fresh || slot->text != text) {
        // Parsed in full before the slot changes: a file that does not parse leaves what was kept.
        nlohmann::json data = SceneJson::Parse(text, (folder / name).string());
        slot = std::make_unique<ParsedScene>(ParsedScene{std::move(text), std::move(data)});
    }
    return slot->data;
}

std::unique_ptr<Scene> SceneManager::Build(int buildIndex, TemplateStore& templates, bool fresh) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(settings_.Scenes().size())) {
        throw SceneError("there is no scene with build index " + std::to_string(buildIndex));
    }
    const std::string& name = settings_.Scenes()[static_cast<size_t>(buildIndex)];
    std::filesystem::path file = assets_ / "scenes" / (name + ".json");
    const nlohmann::json& json = SceneData(buildIndex, fresh);
    if (!json.is_object() || !json.contains("objects") || !json["objects"].is_array()) {
        throw SceneError(file.string() + ": a scene is an object with an array \"objects\"");
    }
    for (const auto& [key, value] : json.items()) {
        if (key != "objects")
            throw SceneError(file.string() + ": unknown key \"" + key + "\"");
    }
    auto scene = std::make_unique<Scene>(name, buildIndex);
    SceneBuilder builder(settings_, templates, file, *scene);
    // Files the scene includes (the runner's levels) are kept parsed like the scene's own. A file
    // included twice is parsed at most once per build: the builder still points into the first parse.
    std::unordered_set<std::string> readNow;
    builder.SetIncludeReader([this, fresh, &readNow](const std::filesystem::path& folder,
                                                     const std::string& included) -> const nlohmann::json& {
        const std::string path = (folder / included).lexically_normal().string();
        const bool again = !readNow.insert(path).second;
        return Parsed(included_[path], folder, included, fresh && !again);
    });
    const nlohmann::json& objects = json["objects"];
    for (size_t i = 0; i < objects.size(); ++i)
        builder.BuildObject(objects[i], nullptr, "/objects/" + std::to_string(i));
    builder.ReadFields();
    return scene;
}

void SceneManager::ReserveCopies(Scene& scene) {
    // Copies made while the scene runs take spare objects and recycled component blocks: room for
    // CopiesReserved copies of every template is made now, while loading may allocate.
    const auto& templateObjects = templates_->Objects().Objects();
    std::map<size_t, size_t> blocks;  // component size, count
    // Spare objects are taken in any order, so each has room for the most components and children
    // that any template object has.
    size_t components = 0;
    size_t children = 0;
    for (const auto& object : templateObjects) {
        for (const auto& component : object->Components())
            blocks[component->Type().Size()] += CopiesReserved;
        components = std::max(components, object->Components().size());
        children = std::max(children, object->GetTransform().ChildCount());
    }
    for (auto [size, count] : blocks)
        BlockPool::Reserve(size, count);
    BlockPool::ReserveEach(SequenceFrameReserved, SequencesReserved);
    scene.ReserveObjects(templateObjects.size() * CopiesReserved, components, children,
                         &engine_.ActiveScene());
}

void SceneManager::LoadNow(int buildIndex) {
    // Build comes first because it can throw; the index changes only once there is a scene to go
    // with it.
    std::unique_ptr<Scene> scene = Build(buildIndex);
    ReserveCopies(*scene);
    activeBuildIndex_ = buildIndex;
    engine_.ReplaceScene(std::move(scene));
}

void SceneManager::Reload() {
    if (activeBuildIndex_ < 0)
        throw SceneError("no scene was loaded, so none can be reloaded");
    auto fresh = std::make_unique<TemplateStore>(assets_ / "templates", settings_);
    std::unique_ptr<Scene> scene = Build(activeBuildIndex_, *fresh, true);
    std::optional<std::pair<glm::vec3, glm::quat>> placement;
    if (const Camera* camera = Camera::Main())
        placement.emplace(camera->GetTransform().Position(), camera->GetTransform().Rotation());
    // The old templates outlive the old scene, whose objects and destroy steps may still use them;
    // the new scene's awake steps already ask for the new ones.
    std::unique_ptr<TemplateStore> previous = std::exchange(templates_, std::move(fresh));
    ReserveCopies(*scene);
    engine_.ReplaceScene(std::move(scene));
    if (Camera* camera = Camera::Main(); camera != nullptr && placement) {
        camera->GetTransform().SetPosition(placement->first);
        camera->GetTransform().SetRotation(placement->second);
    }
}

}  // namespace engine
