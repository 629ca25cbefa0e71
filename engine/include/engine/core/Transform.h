#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"

namespace engine {

class SceneObject;

/// Placement of a scene object: local position, rotation and scale relative to its parent, and the
/// world placement derived from them.
///
/// World values (matrix, position, rotation, scale) are cached: a change of the local placement or of
/// the parent marks the object and its descendants dirty, and the next read recomputes from the
/// parent's cache. ChangeCount() is the public test for "did my world placement change": it grows
/// every time the world placement of this object may have changed (its own local values, any
/// ancestor's, a new parent). A system that mirrors transforms (physics bodies, render bounds) keeps
/// the count it last synced and skips the object while the count is the same. Setting a value equal
/// to the current one changes nothing and does not count. Main thread only.
class Transform final : public Object {
public:
    /// Room for a few children is made with the object, so that re-parenting in a running game (a fuse
    /// moving to the next segment) allocates nothing.
    explicit Transform(SceneObject& owner) : owner_(&owner) { children_.reserve(4); }

    SceneObject& Owner() const { return *owner_; }

    glm::vec3 Position() const;
    void SetPosition(glm::vec3 world);
    glm::vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(glm::vec3 local);

    glm::quat Rotation() const;
    void SetRotation(glm::quat world);
    glm::quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(glm::quat local);

    /// Euler angles in degrees (z, then x, then y), each in [0, 360).
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(glm::vec3 scale);
    /// The world scale, ignoring any skew that rotated non-uniform parents may add.
    glm::vec3 LossyScale() const;

    void SetPositionAndRotation(glm::vec3 position, glm::quat rotation);

    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;

    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    /// Rotation only: scale does not change a direction.
    glm::vec3 TransformDirection(glm::vec3 local) const;
    glm::vec3 InverseTransformDirection(glm::vec3 world) const;
    /// Rotation and scale, no translation.
    glm::vec3 TransformVector(glm::vec3 local) const;
    glm::vec3 InverseTransformVector(glm::vec3 world) const;

    const glm::mat4& LocalToWorldMatrix() const;
    const glm::mat4& WorldToLocalMatrix() const;

    /// Grows whenever the world placement of this object may have changed; never shrinks, starts at 1.
    uint64_t ChangeCount() const { return changeCount_; }

    /// Turns so that forward points at target, with up as the hint for the up axis.
    void LookAt(glm::vec3 target, glm::vec3 up = {0, 1, 0});
    void Rotate(glm::vec3 eulerDegrees, bool inWorldSpace = false);

    Transform* Parent() const { return parent_; }
    /// Re-parents; with keepWorld the world placement is kept, otherwise the local values are.
    /// A null parent makes the object a root. Making an object a child of its own descendant is refused.
    /// A live object that becomes active or inactive in the hierarchy by the move gets its awake and
    /// enable, or disable, steps at once, as SetActive would run them.
    void SetParent(Transform* parent, bool keepWorld = true);
    size_t ChildCount() const { return children_.size(); }
    /// Room for `count` children, so that objects parented here later (copies put under a holder
    /// while the game runs) do not allocate.
    void ReserveChildren(size_t count) { children_.reserve(count); }
    size_t ChildCapacity() const { return children_.capacity(); }
    Transform& Child(size_t index) const { return *children_[index]; }
    /// The direct child with this name, or a descendant by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    size_t SiblingIndex() const;
    Transform& Root();

private:
    friend class SceneObject;

    /// For a recycled object: no parent, no children (their lists keep their room), the identity
    /// placement, no id until it is used again.
    void Clear();
    /// Marks this object and its descendants: their world values are stale and their counts grow.
    void WorldChanged();
    void Refresh() const;

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    uint64_t changeCount_ = 1;
    mutable bool dirty_ = true;
    mutable bool inverseDirty_ = true;
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 worldInverse_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale_{1.0f};
};

}  // namespace engine
