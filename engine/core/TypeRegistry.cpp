/*
 * Keeps one process-wide table of type descriptions, looked up by C++ type or by name. Slot makes
 * each TypeInfo once and byType owns it, while byName points to the same objects and gains entries
 * only through Index. A type known only through Unregistered is therefore found by its C++ type
 * but not by name or in All.
 */
#include "engine/core/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

namespace engine {

namespace {
struct Tables {
    // Nothing here erases an entry, so pointers handed out, such as those components keep, stay
    // valid until the table itself goes.
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType;
    // The transparent comparison allows lookup by string_view without making a string, and the
    // ordering makes All return types sorted by name.
    std::map<std::string, TypeInfo*, std::less<>> byName;
};

Tables& TheTables() {
    static Tables tables;
    return tables;
}
}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const FieldInfo& field : fields_) {
        if (field.name == name)
            return &field;
    }
    return nullptr;
}

bool TypeInfo::HasStaticFields() const {
    for (const FieldInfo& field : fields_) {
        if (field.isStatic)
            return true;
    }
    return false;
}

// The name counts only on the first call for a type; later calls return the existing entry
// unchanged.
TypeInfo& TypeRegistry::Slot(const std::type_info& type, const std::string& name) {
    auto& slot = TheTables().byType[std::type_index(type)];
    if (!slot)
        slot = std::make_unique<TypeInfo>(name, std::type_index(type));
    return *slot;
}

void TypeRegistry::CheckFieldNames(const TypeInfo& info) {
    if (!info.IsComponent())
        return;
    for (const FieldInfo& field : info.Fields()) {
        if (field.name == "type" || field.name == "enabled") {
            throw std::logic_error("component '" + info.Name() + "' has a field named '" + field.name +
                                   "', which scene files use for the component itself");
        }
    }
}

void TypeRegistry::Index(TypeInfo& info) {
    auto [it, inserted] = TheTables().byName.emplace(info.Name(), &info);
    // Indexing the same TypeInfo twice is accepted; only a different type under a taken name
    // throws.
    if (!inserted && it->second != &info) {
        throw std::logic_error("two types are registered under the name '" + info.Name() + "'");
    }
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    const auto& byName = TheTables().byName;
    auto it = byName.find(name);
    return it != byName.end() ? it->second : nullptr;
}

const TypeInfo* TypeRegistry::Find(const std::type_info& type) {
    const auto& byType = TheTables().byType;
    auto it = byType.find(std::type_index(type));
    return it != byType.end() ? it->second.get() : nullptr;
}

const TypeInfo& TypeRegistry::Unregistered(const std::type_info& type) {
    return Slot(type, detail::ShortTypeName(type));
}

const TypeInfo& TypeRegistry::Unregistered(const std::type_info& type, uint8_t steps) {
    TypeInfo& info = Slot(type, detail::ShortTypeName(type));
    // A registered type keeps the steps it already has.
    if (!info.registered_)
        info.steps_ = steps;
    return info;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> all;
    for (const auto& [name, info] : TheTables().byName)
        all.push_back(info);
    return all;
}

namespace detail {
std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    // The demangler allocates the buffer with malloc, so it is freed here once copied; on failure
    // it is null, which free accepts.
    std::free(demangled);
    // Scene files name types without namespaces: "engine::Camera" is "Camera".
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}
}  // namespace detail

}  // namespace engine
