/*
 * Holds an object's name, tag, components and activity, and tells the engine when a change of
 * these matters to the running game. Activity in the hierarchy depends on the ancestors, so it is
 * cached in activeInHierarchy_ and marked unknown for a whole subtree when a flag or a parent
 * changes. SetActive and ParentChanged compare the activity before and after, and start or stop
 * the tree only if it differs. Objects under construction or outside the active scene only record
 * the change. Clear and Reuse let a scene use one object several times.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {
// The object takes part in the frame loop: it is in the engine's active scene and complete.
bool IsLive(const SceneObject& object) {
    // Exists is asked first, so an object can be handled while there is no engine.
    return Engine::Exists() && &Engine::Current().ActiveScene() == &object.GetScene();
}
}  // namespace

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

// Returns the object to its initial state, ids released, but the component list keeps its
// capacity, which Scene relies on for its spares. Components go first, while the name and
// transform are still in place.
void SceneObject::Clear() {
    components_.clear();
    transform_.Clear();
    name_.clear();
    tag_ = "Untagged";
    layer_ = 0;
    activeSelf_ = true;
    destroyQueued_ = false;
    building_ = false;
    activeInHierarchy_ = -1;
    ReleaseId();
}

// Counterpart of Clear. The object and its transform take fresh ids, so an id kept from the
// earlier use does not resolve to the new one.
void SceneObject::Reuse(std::string name) {
    name_ = std::move(name);
    TakeNewId();
    transform_.TakeNewId();
}

SceneObject& SceneObject::Create(std::string name) {
    return Engine::Current().ActiveScene().CreateObject(std::move(name));
}

SceneObject* SceneObject::Find(std::string_view name) {
    return Engine::Current().ActiveScene().Find(name);
}

SceneObject* SceneObject::FindWithTag(std::string_view tag) {
    return Engine::Current().ActiveScene().FindWithTag(tag);
}

// Appends to out without clearing it, and skips inactive objects.
void SceneObject::FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) {
    for (const auto& object : ActiveSceneObjects()) {
        if (object->CompareTag(tag) && object->ActiveInHierarchy())
            out.push_back(object.get());
    }
}

const std::vector<std::unique_ptr<SceneObject>>& SceneObject::ActiveSceneObjects() {
    return Engine::Current().ActiveScene().Objects();
}

// Stores the answer as 1 or 0; -1 stands for unknown. The object is active only if its own flag
// and those of all its ancestors are on.
bool SceneObject::RecomputeActiveInHierarchy() const {
    const Transform* parent = transform_.Parent();
    activeInHierarchy_ = activeSelf_ && (parent == nullptr || parent->Owner().ActiveInHierarchy()) ? 1 : 0;
    return activeInHierarchy_ == 1;
}

void SceneObject::HierarchyChanged() {
    if (activeInHierarchy_ < 0) {
#if ENGINE_ASSERTS_ENABLED
        for (size_t i = 0; i < transform_.ChildCount(); ++i) {
            ENGINE_ASSERT(transform_.Child(i).Owner().activeInHierarchy_ < 0,
                          "an object whose activity is unknown has no child whose activity is known");
        }
#endif
        return;
    }
    // Forgotten here and below, so the next question works the answer out again.
    activeInHierarchy_ = -1;
    for (size_t i = 0; i < transform_.ChildCount(); ++i)
        transform_.Child(i).Owner().HierarchyChanged();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    // Has to be read before the flag changes, as the old state cannot be worked out afterwards.
    bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    HierarchyChanged();
    if (building_ || !IsLive(*this))
        return;
    // Under an inactive parent, switching the flag on changes nothing yet, so the tree is not
    // activated.
    if (active && ActiveInHierarchy()) {
        Engine::Current().ActivateTree(*this);
    } else if (!active && wasActive) {
        Engine::Current().DeactivateTree(*this);
    }
}

// The caller passes the activity from before the move, because by now the parent link is already
// the new one.
void SceneObject::ParentChanged(bool wasActive) {
    HierarchyChanged();
    if (building_ || !IsLive(*this))
        return;
    bool active = ActiveInHierarchy();
    if (active && !wasActive) {
        Engine::Current().ActivateTree(*this);
    } else if (!active && wasActive) {
        Engine::Current().DeactivateTree(*this);
    }
}

bool SceneObject::IsTemplate() const {
    return scene_->IsTemplates();
}

// Names from the root down, such as "Robot/Arm/Hand". Siblings that share a name get the same
// path; UniquePath tells them apart.
std::string SceneObject::Path() const {
    std::string path = name_;
    for (const Transform* t = transform_.Parent(); t != nullptr; t = t->Parent()) {
        path.insert(0, t->Owner().Name() + "/");
    }
    return path;
}

namespace {
// The name of one step of a unique path: the name, with the place among same-named siblings when
// the name is shared.
void AppendSegment(std::string& out, const SceneObject& object) {
    // When the walk reaches the object itself, total holds the number of same-named siblings ahead
    // of it. With siblings Gun, Gun and Box, the second gives "Gun[1]" and the last plain "Box".
    size_t before = 0;
    size_t total = 0;
    auto count = [&](const SceneObject& sibling) {
        if (sibling.Name() != object.Name())
            return;
        if (&sibling == &object)
            before = total;
        ++total;
    };
    if (const Transform* parent = object.GetTransform().Parent()) {
        for (size_t i = 0; i < parent->ChildCount(); ++i)
            count(parent->Child(i).Owner());
    } else {
        // Roots have no parent to list them, so the scene's other roots serve as siblings.
        for (const auto& other : object.GetScene().Objects()) {
            if (other->GetTransform().Parent() == nullptr)
                count(*other);
        }
    }
    out += object.Name();
    if (total > 1)
        out.append("[").append(std::to_string(before)).append("]");
}

// Recurses to the root first, so the segments are appended from the top down.
void AppendUniquePath(std::string& out, const SceneObject& object) {
    if (const Transform* parent = object.GetTransform().Parent()) {
        AppendUniquePath(out, parent->Owner());
        out += '/';
    }
    AppendSegment(out, object);
}
}  // namespace

std::string SceneObject::UniquePath() const {
    std::string path;
    AppendUniquePath(path, *this);
    return path;
}

Component& SceneObject::AddComponent(const TypeInfo& type) {
    if (!type.IsComponent())
        throw std::logic_error("'" + type.Name() + "' is not a component type");
    return Attach(type.Create(), type);
}

// A type the registry does not know still gets a TypeInfo, made from its type_info and the given
// steps.
Component& SceneObject::Attach(std::unique_ptr<Component> component, const std::type_info& type,
                               uint8_t steps) {
    const TypeInfo* info = TypeRegistry::Find(type);
    return Attach(std::move(component), info != nullptr ? *info : TypeRegistry::Unregistered(type, steps));
}

// Takes ownership. Owner and type are set before the engine hears of the component, so it is
// complete by then.
Component& SceneObject::Attach(std::unique_ptr<Component> component, const TypeInfo& type) {
    component->owner_ = this;
    component->type_ = &type;
    components_.push_back(std::move(component));
    // Refers to the component itself, not to its place in the list, so it holds even if more
    // components are added during the call below.
    Component& added = *components_.back();
    if (!building_ && IsLive(*this))
        Engine::Current().ComponentAdded(added);
    return added;
}

}  // namespace engine
