/*
 * Ties a collider's enabling, disabling and destruction to the current physics system, and does
 * nothing when there is none. The world-space helpers read the object's transform at each call,
 * while the attached body comes from the system's active record or, failing that, from a walk up
 * the hierarchy.
 */
#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BodyStore.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    if (PhysicsSystem* system = PhysicsSystem::Current())
        system->Forget(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (PhysicsSystem* system = PhysicsSystem::Current()) {
        if (const detail::ColliderRecord* record = system->Bodies().Find(*this);
            record != nullptr && record->active)
            return record->body != nullptr ? record->body->body : nullptr;
    }
    // Without an active record the nearest enabled body wins, starting at the collider's own
    // object, so a body there comes before one on a parent.
    for (const Transform* t = &GetTransform(); t != nullptr; t = t->Parent()) {
        Rigidbody* body = t->Owner().GetComponent<Rigidbody>();
        if (body != nullptr && body->IsActiveAndEnabled())
            return body;
    }
    return nullptr;
}

void Collider::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Current())
        system->Add(*this);
}

void Collider::OnDisable() {
    if (PhysicsSystem* system = PhysicsSystem::Current())
        system->Remove(*this);
}

glm::vec3 Collider::WorldCenter() const {
    return GetTransform().TransformPoint(center);
}

glm::quat Collider::WorldRotation() const {
    return GetTransform().Rotation();
}

glm::vec3 Collider::WorldScale() const {
    return GetTransform().LossyScale();
}

}  // namespace engine
