#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/FieldInfo.h"

namespace engine {

class Component;
class Scene;
class SceneObject;
class Transform;

/// Makes the deep copy of an object tree behind Instantiate and scene files that place templates. The
/// copy is complete (every field set) before any of its steps can run; the caller activates it.
/// The engine keeps one for every copy made in a running game, so that its lists are made once.
class ObjectCopier final : public CloneMap {
public:
    ObjectCopier();

    /// Copies `original` and its children into `scene` under `parent` with the original's local values.
    SceneObject& Copy(const SceneObject& original, Scene& scene, Transform* parent);

    Object* Map(Object* original) const override;
    /// True while a copy is being made (a copy made from inside one needs a copier of its own).
    bool Copying() const { return copying_; }

private:
    SceneObject& CopyTree(const SceneObject& original, Scene& scene, Transform* parent);

    // Original to copy, by id; sorted once the tree is made, before the fields are copied.
    std::vector<std::pair<uint64_t, Object*>> copies_;
    bool copying_ = false;
    std::vector<std::pair<const Component*, Component*>> components_;
    std::vector<SceneObject*> objects_;
};

}  // namespace engine
