#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/ComponentStep.h"
#include "engine/core/FieldInfo.h"

namespace engine {

class Component;

namespace detail {
/// A type's name as a reader of scene files knows it: the class name without namespaces.
std::string ShortTypeName(const std::type_info& type);
}  // namespace detail

/// A registered type: its name in scene files, its inspector and state fields in declaration order, and
/// for components a way to make one. Scene loading, the state dump, template copies and compute
/// parameters all read the same table.
class TypeInfo {
public:
    TypeInfo(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}

    const std::string& Name() const { return name_; }
    std::type_index Type() const { return type_; }
    const std::vector<FieldInfo>& Fields() const { return fields_; }
    const FieldInfo* FindField(std::string_view name) const;
    bool IsComponent() const { return static_cast<bool>(create_); }
    /// Whether the fields of the type are registered (a type seen only through AddComponent has none).
    bool IsRegistered() const { return registered_; }
    std::unique_ptr<Component> Create() const { return create_(); }
    bool HasStaticFields() const;
    /// The ComponentStep bits of the steps a component type overrides: which of the engine's step
    /// lists its components join, and StepImage for an image hook. Every step until the type is known.
    uint8_t Steps() const { return steps_; }
    /// The size of one component of the type (0 when not registered): scene loads reserve blocks of it.
    size_t Size() const { return size_; }
    /// Runs the type's load checks on a component whose inspector values a scene or template has just
    /// set: fields that must fit together (lists of one length, a count of at least 1). Throws
    /// FieldError naming the fields that do not.
    void CheckLoaded(const void* self) const {
        for (const auto& check : checks_)
            check(self);
    }

private:
    template <class C>
    friend class TypeBuilder;
    friend class TypeRegistry;

    std::string name_;
    std::type_index type_;
    std::vector<FieldInfo> fields_;
    std::function<std::unique_ptr<Component>()> create_;
    std::vector<std::function<void(const void* self)>> checks_;
    bool registered_ = false;
    uint8_t steps_ = AllComponentSteps | StepImage;
    size_t size_ = 0;
};

}  // namespace engine
