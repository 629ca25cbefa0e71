#include "engine/physics/detail/PoseSync.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BodyStore.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsRecords.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::detail {

namespace {

int Depth(const Transform& transform) {
    int depth = 0;
    for (const Transform* t = transform.Parent(); t != nullptr; t = t->Parent())
        ++depth;
    return depth;
}

}  // namespace

PoseSync::PoseSync() {
    writeOrder_.reserve(256);
}

void PoseSync::Push(BodyStore& bodies, PhysicsWorld& world) {
    const int step = static_cast<int>(world.stepCount);
    for (BodyRecord* body : bodies.Bodies()) {
        const Transform& transform = body->body->GetTransform();
        for (ColliderRecord* collider : body->colliders) {
            if (collider->childIndex < 0 ||
                !TakeChange(collider->collider->GetTransform(), collider->poseSeen))
                continue;
            glm::vec3 position;
            glm::quat rotation;
            RelativePlacement(*collider->collider, transform, position, rotation);
            if (position != collider->relativePosition || rotation != collider->relativeRotation)
                body->shapeDirty = true;
        }
        if (body->shapeDirty)
            bodies.RebuildBody(*body);

        btRigidBody& rigid = *body->rigid;
        if (TakeChange(transform, body->poseSeen)) {
            const glm::vec3 position = transform.Position();
            const glm::quat rotation = transform.Rotation();
            if (position != body->syncedPosition || rotation != body->syncedRotation) {
                // Moved by something else: a teleport.
                const btTransform pose =
                    ToBt(body->BodyPosition(position, rotation), body->BodyRotation(rotation));
                rigid.setWorldTransform(pose);
                rigid.setInterpolationWorldTransform(pose);
                if (body->body->isKinematic) {
                    rigid.setLinearVelocity(btVector3(0, 0, 0));
                    rigid.setAngularVelocity(btVector3(0, 0, 0));
                }
                body->syncedPosition = position;
                body->syncedRotation = rotation;
                rigid.setUserIndex2(step);
                world.world.updateSingleAabb(&rigid);
                rigid.activate(true);
            }
        }
        if (body->hasMovePosition || body->hasMoveRotation) {
            const Rigidbody& component = *body->body;
            const glm::vec3 targetPosition =
                body->hasMovePosition ? body->movePosition : component.Position();
            const glm::quat targetRotation =
                body->hasMoveRotation ? glm::normalize(body->moveRotation) : component.Rotation();
            const btTransform pose =
                ToBt(body->BodyPosition(targetPosition, targetRotation), body->BodyRotation(targetRotation));
            rigid.setWorldTransform(pose);
            // A kinematic body keeps its previous pose as the start of the drive, from which the world
            // takes its velocity; a dynamic one is simply placed.
            if (!component.isKinematic)
                rigid.setInterpolationWorldTransform(pose);
            body->hasMovePosition = false;
            body->hasMoveRotation = false;
            rigid.setUserIndex2(step);
            world.world.updateSingleAabb(&rigid);
            rigid.activate(true);
        }
    }
    for (ColliderRecord* collider : bodies.Colliders()) {
        if (!collider->ownInWorld)
            continue;
        const Collider& component = *collider->collider;
        if (!TakeChange(component.GetTransform(), collider->poseSeen))
            continue;
        const glm::vec3 position = component.WorldCenter();
        const glm::quat rotation = component.WorldRotation();
        if (position == collider->syncedPosition && rotation == collider->syncedRotation)
            continue;
        collider->syncedPosition = position;
        collider->syncedRotation = rotation;
        btCollisionObject& object = *collider->object;
        // A body asleep on it would not notice it is gone: once moved away, no contact is left to wake it.
        // A trigger holds nothing up, and waking what it sweeps over would keep it from resting.
        if (!component.isTrigger)
            world.WakeTouching(&object);
        object.setWorldTransform(ToBt(position, rotation));
        object.setInterpolationWorldTransform(object.getWorldTransform());
        object.setUserIndex2(step);
        world.world.updateSingleAabb(&object);
    }
}

void PoseSync::Pull(BodyStore& bodies) {
    writeOrder_.clear();
    for (BodyRecord* body : bodies.Bodies()) {
        if (!body->inWorld || body->rigid->getActivationState() == ISLAND_SLEEPING)
            continue;
        body->depth = Depth(body->body->GetTransform());
        writeOrder_.push_back(body);
    }
    // Parents first, so that a child's pose is not moved again by its parent's. An insertion sort keeps
    // the order of equals (the order stays the same from run to run) and needs no buffer.
    for (size_t i = 1; i < writeOrder_.size(); ++i) {
        BodyRecord* body = writeOrder_[i];
        size_t j = i;
        for (; j > 0 && writeOrder_[j - 1]->depth > body->depth; --j)
            writeOrder_[j] = writeOrder_[j - 1];
        writeOrder_[j] = body;
    }
    for (BodyRecord* body : writeOrder_) {
        const btTransform& pose = body->rigid->getWorldTransform();
        const glm::quat rotation = body->ObjectRotation(ToGlm(pose.getRotation()));
        const glm::vec3 position = body->ObjectPosition(ToGlm(pose.getOrigin()), rotation);
        body->body->GetTransform().SetPositionAndRotation(position, rotation);
    }
    // What the bodies' own poses changed is already in the world: the shapes that move with them keep
    // their placement in the body and their scale, so only colliders of their own need a sync.
    for (BodyRecord* body : writeOrder_) {
        const Transform& transform = body->body->GetTransform();
        body->syncedPosition = transform.Position();
        body->syncedRotation = transform.Rotation();
        body->poseSeen = transform.ChangeCount();
        for (ColliderRecord* collider : body->colliders) {
            const uint64_t count = collider->collider->GetTransform().ChangeCount();
            collider->structureSeen = count;
            if (collider->childIndex >= 0)
                collider->poseSeen = count;
        }
    }
}

}  // namespace engine::detail
