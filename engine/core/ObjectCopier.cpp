/*
 * Deep-copies an object tree in two passes. CopyTree first makes the objects, transforms and
 * components and records in copies_ which original each one stands for. Copy then sorts that table
 * and copies the component fields, handing itself over as the map so that references inside the
 * tree can lead to the copies. Map uses a binary search, so its answers are right only after the
 * sort. The lists are reused from call to call, so one copier can run only one Copy at a time.
 */
#include "engine/core/ObjectCopier.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"

namespace engine {

namespace {
// The slot fills the upper half and the generation the lower: slot 5, generation 2 gives
// 0x0000000500000002.
uint64_t Key(const Object& object) {
    return (static_cast<uint64_t>(object.Id().slot) << 32) | object.Id().generation;
}
}  // namespace

ObjectCopier::ObjectCopier() {
    copies_.reserve(256);
    components_.reserve(128);
    objects_.reserve(64);
}

SceneObject& ObjectCopier::Copy(const SceneObject& original, Scene& scene, Transform* parent) {
    copies_.clear();
    components_.clear();
    objects_.clear();
    copying_ = true;
    // Lowers the flag on a return and on a throw alike.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{copying_};
    try {
        // The copy joins its parent only when complete: copying an object under itself must not copy
        // the copy.
        SceneObject& root = CopyTree(original, scene, nullptr);
        std::sort(copies_.begin(), copies_.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        // Runs after the whole tree exists, since a field may refer to a component made later than
        // its owner.
        for (auto [from, to] : components_) {
            to->enabled_ = from->enabled_;
            for (const FieldInfo& field : from->Type().Fields()) {
                if (!field.isStatic)
                    field.copy(FieldSelf(*to), FieldSelf(*from), *this);
            }
        }
        if (parent != nullptr)
            root.GetTransform().SetParent(parent, false);
        for (SceneObject* object : objects_)
            object->building_ = false;
        return root;
    } catch (...) {
        // Nothing of a copy that could not be completed stays: none of its steps has run.
        for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
            std::unique_ptr<SceneObject> removed = scene.Remove(**it);
        // Removal went from the last object back, children before parents, and these pointers no
        // longer lead to live objects.
        objects_.clear();
        throw;
    }
}

SceneObject& ObjectCopier::CopyTree(const SceneObject& original, Scene& scene, Transform* parent) {
    SceneObject& copy = scene.CreateObject(original.Name(), parent);
    copy.building_ = true;
    objects_.push_back(&copy);
    copy.tag_ = original.tag_;
    copy.layer_ = original.layer_;
    copy.activeSelf_ = original.activeSelf_;
    copy.HierarchyChanged();
    const Transform& from = original.GetTransform();
    Transform& to = copy.GetTransform();
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
    copies_.emplace_back(Key(original), &copy);
    copies_.emplace_back(Key(from), &to);
    for (const auto& component : original.Components()) {
        const TypeInfo& type = component->Type();
        if (!type.IsComponent()) {
            throw std::logic_error("cannot copy '" + original.Path() + "': its component '" + type.Name() +
                                   "' is not registered");
        }
        Component& made = copy.AddComponent(type);
        copies_.emplace_back(Key(*component), &made);
        components_.emplace_back(component.get(), &made);
    }
    for (size_t i = 0; i < from.ChildCount(); ++i)
        CopyTree(from.Child(i).Owner(), scene, &to);
    return copy;
}

// An object outside the copied tree maps to itself, so the copy refers to the same object as the
// original does.
Object* ObjectCopier::Map(Object* original) const {
    if (original == nullptr)
        return nullptr;
    uint64_t key = Key(*original);
    auto it = std::lower_bound(copies_.begin(), copies_.end(), key,
                               [](const auto& entry, uint64_t k) { return entry.first < k; });
    return it != copies_.end() && it->first == key ? it->second : original;
}

}  // namespace engine
