/*
 * Owns the scene's objects in objects_ and keeps cleared ones in spare_ for later use.
 * CreateObject draws on the spares before it allocates, and Discard puts a removed object back
 * among them if it is roomy enough. ReserveObjects fills that stock beforehand, from another
 * scene's spares where it can. The searches walk objects_ in order, so the first match wins and
 * the order of the list matters.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PathSegment.h"
#include "engine/core/SceneObject.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex, Kind kind)
    : name_(std::move(name)), buildIndex_(buildIndex), kind_(kind) {}

Scene::~Scene() = default;

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
    if (!spare_.empty()) {
        objects_.push_back(std::move(spare_.back()));
        spare_.pop_back();
        objects_.back()->Reuse(std::move(name));
    } else {
        // Logged once per scene, and only for an object made outside scene start-up after
        // ReserveObjects was called; the object is still made.
        if (reserved_ && !ranOut_ && !Engine::InSceneStartUp()) {
            ranOut_ = true;
            Log::Write("Engine: scene '" + name_ + "' made more objects than it had room reserved for");
        }
        objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    }
    SceneObject& object = *objects_.back();
    // Without keepWorld the local values stay as they are and are now read relative to the parent.
    if (parent != nullptr)
        object.GetTransform().SetParent(parent, false);
    return object;
}

void Scene::RootObjects(std::vector<SceneObject*>& out) const {
    for (const auto& object : objects_) {
        if (object->GetTransform().Parent() == nullptr)
            out.push_back(object.get());
    }
}

SceneObject* Scene::Find(std::string_view name, bool includeInactive) const {
    for (const auto& object : objects_) {
        if (object->Name() == name && (includeInactive || object->ActiveInHierarchy()))
            return object.get();
    }
    return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag, bool includeInactive) const {
    for (const auto& object : objects_) {
        if (object->CompareTag(tag) && (includeInactive || object->ActiveInHierarchy()))
            return object.get();
    }
    return nullptr;
}

// Literal names are tried first, and every root with the right name gets its chance, so a path
// that fails under one root may succeed under the next. Only then is the head read as a name with
// an index: "Enemy[1]/Gun" means "Gun" under the second root called "Enemy".
SceneObject* Scene::FindPath(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (const auto& object : objects_) {
        if (object->GetTransform().Parent() != nullptr || object->Name() != head)
            continue;
        if (slash == std::string_view::npos)
            return object.get();
        if (Transform* found = object->GetTransform().Find(path.substr(slash + 1)))
            return &found->Owner();
    }
    PathSegment segment(head);
    if (segment.index < 0)
        return nullptr;
    // The order of the tests below matters: place goes up only for roots that have the segment's
    // name, so the index counts from zero among those alone.
    std::ptrdiff_t place = 0;
    for (const auto& object : objects_) {
        if (object->GetTransform().Parent() != nullptr || object->Name() != segment.name ||
            place++ != segment.index)
            continue;
        if (slash == std::string_view::npos)
            return object.get();
        Transform* found = object->GetTransform().Find(path.substr(slash + 1));
        return found != nullptr ? &found->Owner() : nullptr;
    }
    return nullptr;
}

// Tops the stock up to count spares in total, not count more. Room is made in objects_ as well, so
// that bringing the spares into use does not reallocate it.
void Scene::ReserveObjects(size_t count, size_t components, size_t children, Scene* donor) {
    reserved_ = true;
    spareComponents_ = std::max<size_t>(components, 4);
    spareChildren_ = std::max<size_t>(children, 4);
    objects_.reserve(objects_.size() + count);
    spare_.reserve(spare_.size() + count);
    if (donor != nullptr && donor != this) {
        std::vector<std::unique_ptr<SceneObject>>& given = donor->spare_;
        while (spare_.size() < count && !given.empty()) {
            std::unique_ptr<SceneObject> spare = std::move(given.back());
            given.pop_back();
            if (spare->components_.capacity() < spareComponents_ ||
                spare->GetTransform().ChildCapacity() < spareChildren_)
                continue;  // too small to serve here: it goes with the donor's memory
            // A donated spare still points at the donor, which may go away before this scene does.
            spare->scene_ = this;
            spare_.push_back(std::move(spare));
        }
    }
    while (spare_.size() < count) {
        auto spare = std::make_unique<SceneObject>(*this, std::string());
        spare->components_.reserve(spareComponents_);
        spare->GetTransform().ReserveChildren(spareChildren_);
        spare->name_.reserve(32);
        // The constructor took ids for the object and its transform; clearing gives them back, so
        // a waiting spare is neither counted as live nor found by id.
        spare->Clear();
        spare_.push_back(std::move(spare));
    }
}

// The object is destroyed or becomes a spare, so the caller's reference must not be used as that
// object afterwards. A full stock is not grown, and a scene whose spare_ has no capacity destroys
// what it discards.
void Scene::Discard(SceneObject& object) {
    std::unique_ptr<SceneObject> removed = Remove(object);
    if (!removed || spare_.size() == spare_.capacity())
        return;
    // A spare keeps the room it was reserved with: an object built with less (one of the scene's
    // own, made to its size) goes instead, or copying a template into it would allocate.
    if (removed->components_.capacity() < spareComponents_ ||
        removed->GetTransform().ChildCapacity() < spareChildren_)
        return;
    removed->Clear();
    spare_.push_back(std::move(removed));
}

// Passes ownership to the caller, or returns null if the object is not in this scene. Erasing
// keeps the order of the rest, on which the searches and indexed paths depend.
std::unique_ptr<SceneObject> Scene::Remove(SceneObject& object) {
    auto it =
        std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == &object; });
    if (it == objects_.end())
        return nullptr;
    std::unique_ptr<SceneObject> removed = std::move(*it);
    objects_.erase(it);
    return removed;
}

}  // namespace engine
