/*
 * Loads object templates by name on first use and keeps them as built object trees in a scene of
 * the store's own. Get hands the store itself to the builder, so one template can pull in others
 * through nested Get calls. loading_ holds the names still being built, to catch cycles, and
 * loaded_ the finished ones; a failed build is rolled back by DiscardSince.
 */
#include "engine/scene/TemplateStore.h"

#include "engine/core/SceneObject.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneJson.h"
#include "engine/services/ResourceError.h"
#include "engine/services/ResourceStore.h"

namespace engine {

TemplateStore::TemplateStore(std::filesystem::path folder, const ProjectSettings& settings)
    : folder_(std::move(folder)), settings_(settings) {}

SceneObject& TemplateStore::Get(std::string_view name) {
    if (auto it = loaded_.find(name); it != loaded_.end())
        return *it->second;
    // The name must be a single path component: "enemy" passes, while "a/b", ".." and an empty
    // name are turned away before the disk is touched.
    bool plain =
        !name.empty() && name.find_first_of("/\\") == std::string_view::npos && name != "." && name != "..";
    if (!plain)
        throw SceneError("there is no template named '" + std::string(name) + "'");
    // Read with the resource store's rules beneath the assets folder, so that a template file that is
    // a link to elsewhere is refused like any other name that leads outside.
    std::filesystem::path folder = folder_.lexically_normal();
    // "assets/templates/" ends in an empty file name; without this step filename() below would be
    // empty too.
    if (!folder.has_filename())
        folder = folder.parent_path();
    std::filesystem::path file = folder / (std::string(name) + ".json");
    std::string text;
    try {
        // A bare "templates" has no parent, so it is looked up beneath the working directory.
        std::filesystem::path assets = folder.parent_path().empty() ? "." : folder.parent_path();
        text =
            ResourceStore::ReadTextIn(assets, (folder.filename() / (std::string(name) + ".json")).string());
    } catch (const ResourceError& error) {
        if (error.GetKind() == ResourceError::Kind::Missing) {
            throw SceneError("there is no template named '" + std::string(name) + "' (no file " +
                             file.string() + ")");
        }
        throw SceneError(file.string() + ": " + error.what());
    }
    // If A uses B and B uses A, the nested request for A finds its name here and stops the
    // recursion.
    if (loading_.contains(name))
        throw SceneError(file.string() + ": the template contains itself");
    loading_.emplace(name);
    const size_t before = scene_.Objects().size();
    try {
        nlohmann::json json = SceneJson::Parse(text, file.string());
        SceneBuilder builder(settings_, *this, file, scene_);
        SceneObject& root = builder.BuildObject(json, nullptr, "");
        builder.SetTemplateRoot(&root);
        builder.ReadFields();
        loading_.erase(loading_.find(name));
        // Entered only after the fields were read, because DiscardSince takes everything in
        // loaded_ as complete.
        loaded_.emplace(std::string(name), &root);
        return root;
    } catch (...) {
        loading_.erase(loading_.find(name));
        DiscardSince(before);
        throw;
    }
}

void TemplateStore::DiscardSince(size_t count) {
    // Templates that this one loaded on the way and that were complete stay; the rest goes.
    const auto& objects = scene_.Objects();
    // Runs from the last object down to index count: with count 3 and five objects it visits 4,
    // then 3.
    for (size_t i = objects.size(); i-- > count;) {
        SceneObject& object = *objects[i];
        bool complete = false;
        // An object is kept when the root of its tree is the root of a finished template.
        for (const auto& [templateName, root] : loaded_)
            complete = complete || &object.GetTransform().Root() == &root->GetTransform();
        if (!complete)
            std::unique_ptr<SceneObject> removed = scene_.Remove(object);
    }
}

}  // namespace engine
