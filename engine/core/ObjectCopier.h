#pragma once

#include <unordered_map>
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
class ObjectCopier final : public CloneMap {
public:
    /// Copies `original` and its children into `scene` under `parent` with the original's local values.
    SceneObject& Copy(const SceneObject& original, Scene& scene, Transform* parent);

    Object* Map(Object* original) const override;

private:
    SceneObject& CopyTree(const SceneObject& original, Scene& scene, Transform* parent);

    std::unordered_map<uint64_t, Object*> copies_;
    std::vector<std::pair<const Component*, Component*>> components_;
    std::vector<SceneObject*> objects_;
};

}  // namespace engine
