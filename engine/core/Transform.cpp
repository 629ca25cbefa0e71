#include "engine/core/Transform.h"

#include <algorithm>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"

namespace engine {

glm::mat4 Transform::LocalToWorldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ != nullptr ? parent_->LocalToWorldMatrix() * local : local;
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

glm::vec3 Transform::Position() const {
    return parent_ != nullptr ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(glm::vec3 world) {
    localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(world) : world;
}

glm::quat Transform::Rotation() const {
    return parent_ != nullptr ? glm::normalize(parent_->Rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(glm::quat world) {
    world = glm::normalize(world);
    localRotation_ = parent_ != nullptr ? glm::normalize(glm::inverse(parent_->Rotation()) * world) : world;
}

void Transform::SetLocalRotation(glm::quat local) {
    localRotation_ = glm::normalize(local);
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
    localRotation_ = Mathf::EulerToQuat(degrees);
}

glm::vec3 Transform::LossyScale() const {
    return parent_ != nullptr ? parent_->LossyScale() * localScale_ : localScale_;
}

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
    glm::vec3 p = localRotation_ * (localScale_ * local) + localPosition_;
    return parent_ != nullptr ? parent_->TransformPoint(p) : p;
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    glm::vec3 p = parent_ != nullptr ? parent_->InverseTransformPoint(world) : world;
    return (glm::inverse(localRotation_) * (p - localPosition_)) / localScale_;
}

glm::vec3 Transform::TransformDirection(glm::vec3 local) const {
    return Rotation() * local;
}

glm::vec3 Transform::InverseTransformDirection(glm::vec3 world) const {
    return glm::inverse(Rotation()) * world;
}

glm::vec3 Transform::TransformVector(glm::vec3 local) const {
    glm::vec3 v = localRotation_ * (localScale_ * local);
    return parent_ != nullptr ? parent_->TransformVector(v) : v;
}

glm::vec3 Transform::InverseTransformVector(glm::vec3 world) const {
    glm::vec3 v = parent_ != nullptr ? parent_->InverseTransformVector(world) : world;
    return (glm::inverse(localRotation_) * v) / localScale_;
}

void Transform::LookAt(glm::vec3 target, glm::vec3 up) {
    glm::vec3 direction = target - Position();
    if (Mathf::Normalize(direction) == glm::vec3(0.0f))
        return;
    SetRotation(Mathf::LookRotation(direction, up));
}

void Transform::Rotate(glm::vec3 eulerDegrees, bool inWorldSpace) {
    glm::quat turn = Mathf::EulerToQuat(eulerDegrees);
    if (inWorldSpace) {
        SetRotation(turn * Rotation());
    } else {
        localRotation_ = glm::normalize(localRotation_ * turn);
    }
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_)
        return;
    if (parent != nullptr && (parent == this || parent->IsChildOf(*this))) {
        throw std::logic_error("cannot make '" + owner_->Path() + "' a child of its own descendant");
    }
    glm::vec3 position = Position();
    glm::quat rotation = Rotation();
    glm::vec3 scale = LossyScale();
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = parent;
    if (parent_ != nullptr)
        parent_->children_.push_back(this);
    if (keepWorld) {
        SetPosition(position);
        SetRotation(rotation);
        glm::vec3 parentScale = parent_ != nullptr ? parent_->LossyScale() : glm::vec3(1.0f);
        localScale_ = scale / parentScale;
    }
}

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
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = parent_; t != nullptr; t = t->parent_) {
        if (t == &ancestor)
            return true;
    }
    return false;
}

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
