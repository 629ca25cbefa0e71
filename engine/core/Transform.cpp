/*
 * Keeps an object's place in the hierarchy and its local position, rotation and scale, from which
 * the world values are worked out on demand. A setter stores a local value and marks the whole
 * subtree dirty; the next world getter calls Refresh, which brings the ancestors up to date first.
 * World setters convert their argument through the parent and then use the local setter. SetParent
 * changes the links on both sides and finally tells the owner, whose activity may depend on the
 * new parent.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Assert.h"
#include "engine/core/Mathf.h"
#include "engine/core/PathSegment.h"
#include "engine/core/SceneObject.h"

namespace engine {

// Resets only this side of the links: the former parent's list and the children's parent pointers
// are not touched. The child list keeps its capacity.
void Transform::Clear() {
    parent_ = nullptr;
    children_.clear();
    localPosition_ = glm::vec3(0.0f);
    localRotation_ = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    localScale_ = glm::vec3(1.0f);
    WorldChanged();
    ReleaseId();
}

// Goes through all descendants, dirty or not, so each changeCount_ rises with every change above
// it as well.
void Transform::WorldChanged() {
    ++changeCount_;
    dirty_ = true;
    inverseDirty_ = true;
    for (Transform* child : children_)
        child->WorldChanged();
}

// A clean object has clean ancestors (WorldChanged marks whole subtrees), so only a dirty one climbs.
void Transform::Refresh() const {
    if (!dirty_) {
        ENGINE_ASSERT(parent_ == nullptr || !parent_->dirty_, "a clean transform has a clean parent");
        return;
    }
    // Applied from right to left: scale, then rotation, then translation.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    if (parent_ != nullptr) {
        parent_->Refresh();
        ENGINE_ASSERT(!parent_->dirty_, "a refreshed parent is clean");
        world_ = parent_->world_ * local;
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        // Multiplied per axis without regard to rotation, so it can differ from what the matrix
        // does. Under a parent scaled (2, 1, 1), a child turned 90 degrees about z reports 2 for
        // x, though its x axis lies along the parent's unscaled y.
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
    inverseDirty_ = true;
}

const glm::mat4& Transform::LocalToWorldMatrix() const {
    Refresh();
    return world_;
}

const glm::mat4& Transform::WorldToLocalMatrix() const {
    Refresh();
    // The inverse is computed only when asked for, and kept until the next change.
    if (inverseDirty_) {
        worldInverse_ = glm::inverse(world_);
        inverseDirty_ = false;
    }
    return worldInverse_;
}

glm::vec3 Transform::Position() const {
    // The fourth column of the matrix is its translation.
    return glm::vec3(LocalToWorldMatrix()[3]);
}

void Transform::SetPosition(glm::vec3 world) {
    SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(world) : world);
}

void Transform::SetLocalPosition(glm::vec3 local) {
    // An equal value leaves the subtree clean and changeCount_ as it was; the other local setters
    // do the same.
    if (local == localPosition_)
        return;
    localPosition_ = local;
    WorldChanged();
}

glm::quat Transform::Rotation() const {
    Refresh();
    return worldRotation_;
}

void Transform::SetRotation(glm::quat world) {
    world = glm::normalize(world);
    // Taking the parent's rotation off on the left leaves the local part, since world is parent
    // times local.
    SetLocalRotation(parent_ != nullptr ? glm::inverse(parent_->Rotation()) * world : world);
}

void Transform::SetLocalRotation(glm::quat local) {
    local = glm::normalize(local);
    if (local == localRotation_)
        return;
    localRotation_ = local;
    WorldChanged();
}

glm::vec3 Transform::EulerAngles() const {
    return Mathf::QuatToEuler(Rotation());
}
void Transform::SetEulerAngles(glm::vec3 degrees) {
    SetRotation(Mathf::EulerToQuat(degrees));
}
glm::vec3 Transform::LocalEulerAngles() const {
    return Mathf::QuatToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    glm::quat local = Mathf::EulerToQuat(degrees);
    if (local == localRotation_)
        return;
    localRotation_ = local;
    WorldChanged();
}

void Transform::SetLocalScale(glm::vec3 scale) {
    if (scale == localScale_)
        return;
    localScale_ = scale;
    WorldChanged();
}

glm::vec3 Transform::LossyScale() const {
    Refresh();
    return worldScale_;
}

// The order is free, because each conversion uses only the parent's values.
void Transform::SetPositionAndRotation(glm::vec3 position, glm::quat rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

glm::vec3 Transform::Forward() const {
    return Rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::Right() const {
    return Rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::Up() const {
    return Rotation() * glm::vec3(0, 1, 0);
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}

// Rotates only, so the length is kept; TransformVector also applies scale, and TransformPoint
// translation too.
glm::vec3 Transform::TransformDirection(glm::vec3 local) const {
    return Rotation() * local;
}

glm::vec3 Transform::InverseTransformDirection(glm::vec3 world) const {
    return glm::inverse(Rotation()) * world;
}

glm::vec3 Transform::TransformVector(glm::vec3 local) const {
    // The 3 by 3 part drops the translation, so a difference between two points converts
    // correctly.
    return glm::mat3(LocalToWorldMatrix()) * local;
}

glm::vec3 Transform::InverseTransformVector(glm::vec3 world) const {
    return glm::mat3(WorldToLocalMatrix()) * world;
}

void Transform::LookAt(glm::vec3 target, glm::vec3 up) {
    glm::vec3 direction = target - Position();
    // A target at the transform's own position gives no direction, so the rotation stays.
    if (Mathf::Normalize(direction) == glm::vec3(0.0f))
        return;
    SetRotation(Mathf::LookRotation(direction, up));
}

// Multiplying on the left turns about the world axes, on the right about the transform's own.
void Transform::Rotate(glm::vec3 eulerDegrees, bool inWorldSpace) {
    glm::quat turn = Mathf::EulerToQuat(eulerDegrees);
    if (inWorldSpace) {
        SetRotation(turn * Rotation());
    } else {
        SetLocalRotation(localRotation_ * turn);
    }
}

// Makes this the last child of parent, or a root if parent is null. A move that would close a loop
// throws before anything has changed.
void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_)
        return;
    if (parent != nullptr && (parent == this || parent->IsChildOf(*this))) {
        throw std::logic_error("cannot make '" + owner_->Path() + "' a child of its own descendant");
    }
    // World values and activity are read while the old parent is still linked; afterwards they
    // could not be recovered.
    glm::vec3 position = Position();
    glm::quat rotation = Rotation();
    glm::vec3 scale = LossyScale();
    bool wasActive = owner_->ActiveInHierarchy();
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = parent;
    if (parent_ != nullptr)
        parent_->children_.push_back(this);
    WorldChanged();
    if (keepWorld) {
        SetPosition(position);
        SetRotation(rotation);
        // Inverts the per-axis product in Refresh: a world scale of 2 under a parent of 4 becomes
        // a local 0.5.
        glm::vec3 parentScale = parent_ != nullptr ? parent_->LossyScale() : glm::vec3(1.0f);
        SetLocalScale(scale / parentScale);
    }
    // Comes last, because it may activate or deactivate the tree, and code run by that should find
    // the transform in its final place.
    owner_->ParentChanged(wasActive);
}

// Searches below this transform only, in the way Scene::FindPath does for roots: literal names
// first, trying each child of that name, then the indexed form such as "Arm[1]/Hand".
Transform* Transform::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->owner_->Name() != head)
            continue;
        if (slash == std::string_view::npos)
            return child;
        if (Transform* found = child->Find(path.substr(slash + 1)))
            return found;
    }
    PathSegment segment(head);
    if (segment.index < 0)
        return nullptr;
    std::ptrdiff_t place = 0;
    for (Transform* child : children_) {
        if (child->owner_->Name() != segment.name || place++ != segment.index)
            continue;
        // Only one child can hold the given place, so a failure below it is final.
        return slash == std::string_view::npos ? child : child->Find(path.substr(slash + 1));
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at the parent, so a transform is not a child of itself; SetParent tests that case
    // separately.
    for (const Transform* t = parent_; t != nullptr; t = t->parent_) {
        if (t == &ancestor)
            return true;
    }
    return false;
}

// Zero for every root, whatever its place in the scene.
size_t Transform::SiblingIndex() const {
    if (parent_ == nullptr)
        return 0;
    const auto& siblings = parent_->children_;
    return static_cast<size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_ != nullptr)
        t = t->parent_;
    return *t;
}

}  // namespace engine
