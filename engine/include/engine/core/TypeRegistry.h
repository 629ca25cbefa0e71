#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/StepsOverriddenBy.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/core/TypeInfo.h"

namespace engine {

/// The one table of types: component types by the name scene files use, and plain types whose fields
/// tools enumerate. Registration happens once at start-up, in the engine's and the game's tables.
/// Registering a type that has a Describe (Register, or Of before the type is registered) needs its
/// field tables: the .cpp that does it includes engine/core/TypeBuilder.h, which brings the JSON
/// parser; looking types up needs only this header.
class TypeRegistry {
public:
    /// Registers C under `name`, with the fields its static Describe lists (if it has one).
    template <class C>
    static const TypeInfo& Register(std::string name) {
        TypeInfo& info = Slot(typeid(C), name);
        if (info.registered_)
            return info;
        info.name_ = std::move(name);
        info.registered_ = true;
        if constexpr (std::is_base_of_v<Component, C> && std::is_default_constructible_v<C>) {
            info.create_ = [] { return std::unique_ptr<Component>(new C()); };
        }
        if constexpr (std::is_base_of_v<Component, C>) {
            info.steps_ = StepsOverriddenBy<C>();
            info.size_ = sizeof(C);
        }
        if constexpr (requires(TypeBuilder<C> & builder) { C::Describe(builder); }) {
            TypeBuilder<C> builder(info);
            C::Describe(builder);
        }
        CheckFieldNames(info);
        Index(info);
        return info;
    }

    /// The registered type C, or registers it on the spot with its class name.
    template <class C>
    static const TypeInfo& Of() {
        if (const TypeInfo* info = Find(typeid(C)); info != nullptr && info->IsRegistered())
            return *info;
        return Register<C>(detail::ShortTypeName(typeid(C)));
    }

    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(const std::type_info& type);
    /// The type of a component made outside the table (AddComponent of an unregistered class): a name,
    /// no fields, no factory.
    static const TypeInfo& Unregistered(const std::type_info& type);
    /// The same, for a component class whose overridden steps its caller worked out.
    static const TypeInfo& Unregistered(const std::type_info& type, uint8_t steps);
    /// Every registered type, by name.
    static std::vector<const TypeInfo*> All();

private:
    static TypeInfo& Slot(const std::type_info& type, const std::string& name);
    /// A component's entry in a scene file uses "type" and "enabled" itself: no field may take them.
    static void CheckFieldNames(const TypeInfo& info);
    static void Index(TypeInfo& info);
};

}  // namespace engine
