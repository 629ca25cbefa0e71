#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <typeinfo>
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/StepsOverriddenBy.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

/// An object of a scene (or of a template): a name, a tag, a layer, an active flag, a transform and
/// its components. Scene objects belong to their scene; hold them across frames through Ref.
class SceneObject final : public Object {
public:
    /// Use Scene::CreateObject or SceneObject::Create; the scene owns every object.
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    /// An empty object named `name` in the active scene, at the world origin.
    static SceneObject& Create(std::string name);
    /// The first active object of the active scene with this name, or nullptr.
    static SceneObject* Find(std::string_view name);
    /// The first active object of the active scene with this tag, or nullptr.
    static SceneObject* FindWithTag(std::string_view tag);
    /// Every active object of the active scene with this tag, in creation order.
    static void FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out);
    /// The first component of type T on an active object of the active scene, or nullptr.
    template <class T>
    static T* FindComponentOfType();

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool ActiveSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active: only then do its components' steps run. Cached;
    /// activation and re-parenting forget the cached value of the subtree.
    bool ActiveInHierarchy() const {
        return activeInHierarchy_ >= 0 ? activeInHierarchy_ == 1 : RecomputeActiveInHierarchy();
    }
    /// Activating runs the awake steps that have not run yet and the enable steps; deactivating runs
    /// the disable steps of the components that stop being active.
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    Scene& GetScene() const { return *scene_; }
    /// True for the objects of a template: they are copied, never stepped.
    bool IsTemplate() const;
    /// Names from the root down, separated by '/'.
    std::string Path() const;
    /// The path that names this object alone: a name shared by several siblings (or roots) carries
    /// the object's place among them, counted from 0 ("BonusBar[3]/Label/Value"). Scene::FindPath and
    /// Transform::Find read it back.
    std::string UniquePath() const;

    template <class T>
    T& AddComponent();
    Component& AddComponent(const TypeInfo& type);

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Engine;
    friend class Scene;
    friend class ObjectCopier;
    friend class Transform;

    bool RecomputeActiveInHierarchy() const;
    /// For the scene's spare objects: the components go (their destroy steps have run), the state
    /// and placement are reset and the ids given up; Reuse makes it a new object.
    void Clear();
    void Reuse(std::string name);
    /// Forgets the cached activity of this object and its descendants.
    void HierarchyChanged();
    /// After a new parent: the steps of a tree that became active or inactive by the move.
    void ParentChanged(bool wasActive);

    /// The objects of the active scene in creation order.
    static const std::vector<std::unique_ptr<SceneObject>>& ActiveSceneObjects();

    Component& Attach(std::unique_ptr<Component> component, const std::type_info& type, uint8_t steps);
    Component& Attach(std::unique_ptr<Component> component, const TypeInfo& type);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    mutable signed char activeInHierarchy_ = -1;  // -1 unknown; unknown ones have unknown descendants
    bool destroyQueued_ = false;
    bool building_ = false;  // being filled by a copy or a load: no steps run until it is complete
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T& SceneObject::AddComponent() {
    return static_cast<T&>(Attach(std::make_unique<T>(), typeid(T), StepsOverriddenBy<T>()));
}

template <class T>
T* SceneObject::FindComponentOfType() {
    for (const auto& object : ActiveSceneObjects()) {
        if (!object->ActiveInHierarchy())
            continue;
        if (T* found = object->GetComponent<T>())
            return found;
    }
    return nullptr;
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& component : components_) {
        if (auto* match = dynamic_cast<T*>(component.get()))
            return match;
    }
    return nullptr;
}

template <class T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& component : components_) {
        if (auto* match = dynamic_cast<T*>(component.get()))
            out.push_back(match);
    }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy())
        return nullptr;
    if (T* own = GetComponent<T>())
        return own;
    for (size_t i = 0; i < transform_.ChildCount(); ++i) {
        if (T* found = transform_.Child(i).Owner().GetComponentInChildren<T>(includeInactive))
            return found;
    }
    return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy())
        return;
    GetComponents<T>(out);
    for (size_t i = 0; i < transform_.ChildCount(); ++i) {
        transform_.Child(i).Owner().GetComponentsInChildren<T>(out, includeInactive);
    }
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->Parent()) {
        if (T* found = t->Owner().GetComponent<T>())
            return found;
    }
    return nullptr;
}

}  // namespace engine
