#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;
class Transform;

/// A set of scene objects loaded together and unloaded together. The engine steps the objects of its
/// active scene; a template store is a scene whose objects are only ever copied.
class Scene {
public:
    enum class Kind { Live, Templates };

    explicit Scene(std::string name, int buildIndex = -1, Kind kind = Kind::Live);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }
    bool IsTemplates() const { return kind_ == Kind::Templates; }

    /// A new empty object, a root or a child of `parent` (with local placement at the origin). Objects
    /// made in the active scene get their steps like any other (see Engine::ActivateTree).
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);

    /// Every object of the scene in creation order, children included.
    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }
    void RootObjects(std::vector<SceneObject*>& out) const;

    SceneObject* Find(std::string_view name, bool includeInactive = false) const;
    SceneObject* FindWithTag(std::string_view tag, bool includeInactive = false) const;
    /// The object at a path of names from a root ("Canvas/Gems/Icon"), or at a unique path
    /// ("BonusBar[3]/Label", SceneObject::UniquePath); nullptr when none.
    SceneObject* FindPath(std::string_view path) const;

    /// Makes `count` spare objects, with room for `components` components and `children` children
    /// each (at least four of both): objects made later (copies of templates) take them, and
    /// destroyed ones return to them, so that a running game makes and destroys objects without
    /// allocating. Running out in a running scene (past its load and first frame) says so in the log,
    /// once.
    /// Spares are taken first from `donor` (the scene this one replaces), where it has spares with that
    /// much room: a level loaded again in place of itself reuses the objects of the one before.
    void ReserveObjects(size_t count, size_t components = 4, size_t children = 4, Scene* donor = nullptr);
    size_t SpareObjects() const { return spare_.size(); }

private:
    friend class Engine;
    friend class ObjectCopier;
    friend class TemplateStore;

    std::unique_ptr<SceneObject> Remove(SceneObject& object);
    /// Removes a destroyed object and keeps it as a spare (or frees it when the spares are full, or
    /// when it has less room for components and children than the spares were reserved with).
    void Discard(SceneObject& object);

    std::string name_;
    int buildIndex_;
    Kind kind_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<std::unique_ptr<SceneObject>> spare_;
    size_t spareComponents_ = 0;  // the room every spare has
    size_t spareChildren_ = 0;
    bool reserved_ = false;
    bool ranOut_ = false;
};

}  // namespace engine
