/*
 * Keeps Bullet constraints for the registered joints while the bodies they connect are in the
 * world. Add only registers a joint; BuildPending goes through those without a constraint and
 * builds what it can, so a joint whose body is not there yet is tried again at the next call.
 * Dropping a constraint leaves the record and its rest pose, which last until Forget. joints_
 * points at records held in records_, so a record has to leave joints_ before it is erased.
 */
#include "engine/physics/detail/JointStore.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BodyStore.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::detail {

namespace {

// Makes a rotation whose x axis follows `x` and whose y axis is the part of `yHint` perpendicular
// to it. An x of (1, 0, 0) with a hint of (1, 1, 0) leaves y = (0, 1, 0) and z = (0, 0, 1), the
// identity. An axis of nearly zero length becomes (1, 0, 0), since it cannot be normalized.
glm::quat Basis(glm::vec3 x, glm::vec3 yHint) {
    x = glm::length(x) > 1e-6f ? glm::normalize(x) : glm::vec3(1.0f, 0.0f, 0.0f);
    glm::vec3 y = yHint - x * glm::dot(x, yHint);
    if (glm::length(y) < 1e-6f) {
        // A hint parallel to x leaves nothing to normalize. The substitute is world up, or world z
        // when x itself is close to vertical, so it is not parallel as well.
        y = glm::abs(x.y) < 0.9f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(0.0f, 0.0f, 1.0f);
        y = y - x * glm::dot(x, y);
    }
    y = glm::normalize(y);
    const glm::vec3 z = glm::cross(x, y);
    return glm::quat_cast(glm::mat3(x, y, z));
}

}  // namespace

namespace {
/// Joints to keep in stock: a few ragdolls' worth.
constexpr size_t SpareJointRecords = 64;
void ResetJoint(JointRecord& record) {
    record = JointRecord{};
}
}  // namespace

JointStore::JointStore(PhysicsWorld& world)
    : world_(world), records_(SpareJointRecords, ResetJoint, "joint") {
    joints_.reserve(64);
}

JointStore::~JointStore() {
    // Constraints must leave the Bullet world before their records free them, so the world has to
    // outlive this store.
    for (JointRecord* joint : joints_)
        Drop(*joint);
}

JointRecord* JointStore::Find(const Joint& joint) {
    return records_.Find(KeyOf(joint.Id()));
}

void JointStore::Add(Joint& joint) {
    // A joint that was removed but not forgotten gets its old record back, with the rest pose in
    // it.
    JointRecord& record = records_.Ensure(KeyOf(joint.Id())).first;
    record.joint = &joint;
    record.id = joint.Id();
    if (record.active)
        return;
    record.active = true;
    joints_.push_back(&record);
}

void JointStore::Remove(Joint& joint) {
    JointRecord* record = Find(joint);
    if (record == nullptr || !record->active)
        return;
    Drop(*record);
    // The result of find is not checked: `active` is true exactly while the record is in joints_.
    joints_.erase(std::find(joints_.begin(), joints_.end(), record));
    record->active = false;
}

void JointStore::Forget(const Joint& joint) {
    JointRecord* record = Find(joint);
    if (record == nullptr)
        return;
    // Must come before Erase, or joints_ would keep a pointer to an erased record; for an inactive
    // joint it does nothing.
    Remove(*record->joint);
    records_.Erase(KeyOf(joint.Id()));
}

void JointStore::BuildPending(BodyStore& bodies) {
    for (JointRecord* joint : joints_) {
        if (!joint->constraint)
            Build(*joint, bodies);
    }
}

void JointStore::DropJointsOf(const BodyRecord& body) {
    for (JointRecord* joint : joints_) {
        // The joint stays in joints_, so BuildPending makes its constraint again once the bodies
        // are back.
        if (joint->builtA == &body || joint->builtB == &body)
            Drop(*joint);
    }
}

void JointStore::Drop(JointRecord& joint) {
    if (!joint.constraint)
        return;
    // The world holds a plain pointer to the constraint, so it is taken out before reset frees it.
    world_.world.removeConstraint(joint.constraint.get());
    joint.constraint.reset();
    joint.builtA = nullptr;
    joint.builtB = nullptr;
}

void JointStore::Build(JointRecord& record, BodyStore& bodies) {
    const Joint& joint = *record.joint;
    Rigidbody* ownBody = joint.Owner().GetComponent<Rigidbody>();
    BodyRecord* a = ownBody != nullptr ? bodies.Find(*ownBody) : nullptr;
    if (a == nullptr || !a->inWorld)
        return;
    // Null has two meanings, told apart by the id: slot 0 ties the joint to the world, any other
    // slot is a body that is gone.
    Rigidbody* connected = joint.connectedBody.Get();
    // A joint whose connected body is gone holds nothing (it does not fall back to the world).
    if (connected == nullptr && joint.connectedBody.Id().slot != 0)
        return;
    BodyRecord* b = connected != nullptr ? bodies.Find(*connected) : nullptr;
    if (connected != nullptr && (b == nullptr || !b->inWorld || b == a))
        return;

    const Transform& own = joint.GetTransform();
    const glm::quat ownRotation = own.Rotation();
    const glm::vec3 worldAnchor = own.TransformPoint(joint.anchor);
    const glm::quat worldBasis = glm::normalize(ownRotation * Basis(joint.axis, joint.SecondAxis()));

    // The connected side keeps the frame it had when the joint was first made, so that a rebuild after a
    // body changed does not move the rest pose.
    if (!record.restKnown || record.restBody != joint.connectedBody.Id()) {
        record.restBody = joint.connectedBody.Id();
        record.restKnown = true;
        if (connected != nullptr) {
            const glm::quat bRotation = connected->GetTransform().Rotation();
            // With the connected body unrotated at (0, 2, 0) and the anchor at (0, 5, 0), this
            // stores (0, 3, 0). If the body is at (1, 2, 0) at a rebuild, its side of the joint
            // lies at (1, 5, 0).
            record.restPosition =
                glm::inverse(bRotation) * (worldAnchor - connected->GetTransform().Position());
            record.restRotation = glm::normalize(glm::inverse(bRotation) * worldBasis);
        } else {
            record.restPosition = worldAnchor;
            record.restRotation = worldBasis;
        }
    }
    const btTransform frameWorldA = ToBt(worldAnchor, worldBasis);
    // Bullet's body frame can be offset and turned from the scene object's, so the joint frame is
    // made in world space and then taken into the rigid body's own frame.
    const btTransform frameA = a->rigid->getWorldTransform().inverse() * frameWorldA;
    btTransform frameB;
    btRigidBody* rigidB = nullptr;
    if (connected != nullptr) {
        const glm::quat bRotation = connected->GetTransform().Rotation();
        const glm::vec3 bPosition = connected->GetTransform().Position();
        const btTransform frameWorldB = ToBt(bPosition + bRotation * record.restPosition,
                                             glm::normalize(bRotation * record.restRotation));
        frameB = b->rigid->getWorldTransform().inverse() * frameWorldB;
        rigidB = b->rigid.get();
    } else {
        frameB = ToBt(record.restPosition, record.restRotation);
        // Bullet's fixed body sits at the origin without rotation, so the world rest pose serves
        // directly as its frame.
        rigidB = &btTypedConstraint::getFixedBody();
    }
    record.constraint = joint.BuildConstraint(*a->rigid, *rigidB, frameA, frameB);
    // Bullet's flag disables collisions between the linked bodies, hence the negation.
    world_.world.addConstraint(record.constraint.get(), !joint.enableCollision);
    record.builtA = a;
    record.builtB = b;
    // A sleeping body would not respond to the new constraint.
    a->rigid->activate(true);
    if (b != nullptr)
        b->rigid->activate(true);
}

}  // namespace engine::detail
