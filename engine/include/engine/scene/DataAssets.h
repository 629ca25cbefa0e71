#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/DataAsset.h"
#include "engine/core/FieldInfo.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

/// The table of data asset types and the assets loaded so far. Main thread only.
class DataAssets {
public:
    /// Registers T (a DataAsset with a default constructor) under `typeName`, with its fields.
    template <class T>
    static void Register(std::string typeName) {
        static_assert(std::is_base_of_v<DataAsset, T>, "a data asset type derives from DataAsset");
        TypeRegistry::Register<T>(typeName);
        AddFactory(
            std::move(typeName),
            [] {
                std::shared_ptr<T> asset = std::make_shared<T>();
                return Made{asset, static_cast<void*>(asset.get())};
            },
            TypeRegistry::Of<T>());
    }

    /// The asset of this name, loaded from "<name>.json" in the resource store on first use and shared
    /// afterwards. Throws FieldError naming the file and, for a bad value, the field.
    static std::shared_ptr<DataAsset> Load(std::string_view name);
    template <class T>
    static std::shared_ptr<T> Load(std::string_view name) {
        std::shared_ptr<DataAsset> asset = Load(name);
        std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(asset);
        if (typed == nullptr)
            throw FieldError(std::string(name) + " is a " + TypeNameOf(*asset) + ", not a " +
                             TypeRegistry::Of<T>().Name());
        return typed;
    }

    /// Drops every loaded asset: the next Load reads its file again (tests that edit assets).
    static void Forget();

private:
    /// A new asset, and the address its field table reads and writes (the object as its own type).
    struct Made {
        std::shared_ptr<DataAsset> asset;
        void* self;
    };
    static void AddFactory(std::string typeName, std::function<Made()> create, const TypeInfo& type);
    static std::string TypeNameOf(const DataAsset& asset);
    struct Factory;
    static std::map<std::string, Factory, std::less<>>& Factories();
};

}  // namespace engine
