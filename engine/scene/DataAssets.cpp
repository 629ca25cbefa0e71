/*
 * Loads data assets from JSON files and caches them by name. AddFactory must have registered a
 * type before an asset of that type is loaded. Load reads "type", asks the matching factory for an
 * empty asset, then fills its fields through the type's FieldInfo. Later loads of the same name
 * return the same shared object until Forget empties the cache.
 */
#include "engine/scene/DataAssets.h"

#include <map>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/services/ResourceStore.h"

namespace engine {

namespace {

std::map<std::string, std::shared_ptr<DataAsset>, std::less<>>& Loaded() {
    static std::map<std::string, std::shared_ptr<DataAsset>, std::less<>> loaded;
    return loaded;
}

/// A data asset names no scene objects or templates.
struct NoReferences : FieldReader {
    SceneObject& FindObject(std::string_view) override {
        throw FieldError("a data asset refers to no objects");
    }
    SceneObject& FindTemplate(std::string_view) override {
        throw FieldError("a data asset refers to no templates");
    }
};

}  // namespace

struct DataAssets::Factory {
    std::function<Made()> create;
    const TypeInfo* type = nullptr;
};

std::map<std::string, DataAssets::Factory, std::less<>>& DataAssets::Factories() {
    static std::map<std::string, Factory, std::less<>> factories;
    return factories;
}

void DataAssets::AddFactory(std::string typeName, std::function<Made()> create, const TypeInfo& type) {
    // Registering a name again replaces its factory. Only the address of the type is kept, so the
    // TypeInfo must outlive the registry.
    Factories()[std::move(typeName)] = Factory{std::move(create), &type};
}

std::shared_ptr<DataAsset> DataAssets::Load(std::string_view name) {
    if (auto it = Loaded().find(name); it != Loaded().end())
        return it->second;
    const std::string file = std::string(name) + ".json";
    // Builds the error without throwing it, so each caller writes the throw and the compiler sees
    // that the path ends there.
    auto fail = [&](const std::string& what) { return FieldError(file + ": " + what); };
    nlohmann::json json;
    try {
        json = JsonText::Parse(ResourceStore::ReadText(file));
    } catch (const JsonText::Fault& fault) {
        throw fail(std::string("malformed JSON at ") + fault.what());
    } catch (const std::exception& error) {
        // A read failure keeps its own message, without the file prefix, but becomes a FieldError
        // like the other failures.
        throw FieldError(error.what());
    }
    if (!json.is_object() || !json.contains("type") || !json["type"].is_string())
        throw fail("a data asset needs \"type\": the name of its type");
    const std::string& typeName = json["type"].get_ref<const std::string&>();
    auto factory = Factories().find(typeName);
    if (factory == Factories().end())
        throw fail("unknown data asset type \"" + typeName + "\"");

    const Made made = factory->second.create();
    const std::shared_ptr<DataAsset>& asset = made.asset;
    asset->SetName(std::string(name));
    NoReferences reader;
    // Keys missing from the file leave the values the factory gave the asset, while an unknown key
    // is an error, so a misspelt field does not pass unnoticed.
    for (const auto& [key, value] : json.items()) {
        if (key == "type")
            continue;
        const FieldInfo* field = factory->second.type->FindField(key);
        if (field == nullptr)
            throw fail("no field \"" + key + "\" in " + typeName);
        if (field->isState || field->isStatic)
            throw fail("field \"" + key + "\" is not an inspector value");
        try {
            field->read(made.self, value, reader);
        } catch (const FieldError& error) {
            throw fail("field \"" + key + "\": " + error.what());
        }
    }
    // Cached only after every field was read: a failed load leaves no half-filled asset behind,
    // and the next call tries the file again.
    Loaded().emplace(std::string(name), asset);
    return asset;
}

// Assets still held elsewhere live on unchanged; the next Load of their name creates a separate,
// new object.
void DataAssets::Forget() {
    Loaded().clear();
}

std::string DataAssets::TypeNameOf(const DataAsset& asset) {
    const TypeInfo* type = TypeRegistry::Find(typeid(asset));
    return type != nullptr ? type->Name() : "data asset";
}

}  // namespace engine
