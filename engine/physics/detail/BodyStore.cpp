/*
 * Keeps Bullet's collision objects and rigid bodies in step with the engine's components. Add and
 * Remove link each collider to the nearest active body at or above it, where it becomes part of
 * the body's shape or an object of its own. A change to a body's shape takes the body out of the
 * world and marks it dirty; SyncStructure goes through the colliders first, then rebuilds and
 * re-enters such bodies. The records own the shapes and objects while Bullet holds plain pointers
 * to them, so both must leave the world before they are freed.
 */
#include "engine/physics/detail/BodyStore.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ContactTracker.h"
#include "engine/physics/detail/JointStore.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::detail {

namespace {

// Speeds per second, the angular one in radians. Bullet lets a body fall asleep only after it has
// stayed below both for a while.
constexpr float SleepLinear = 0.1f;
constexpr float SleepAngular = 0.1f;

template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end())
        list.erase(it);
}

// Bullet keeps (1 - d)^step of the velocity per step; the drag of the inspector keeps 1 / (1 + drag × step).
float BulletDamping(float drag) {
    // Written as a negation so that NaN also ends as no damping, like zero and negative drag.
    if (!(drag > 0.0f))
        return 0.0f;
    const float step = Engine::PhysicsStep;
    // Solves (1 - d)^step = 1 / (1 + drag × step) for 1 - d. With a step of 0.02 and a drag of 1
    // that is 1.02^-50, about 0.37, so the damping is about 0.63.
    const float kept = std::pow(1.0f + drag * step, -1.0f / step);
    return glm::clamp(1.0f - kept, 0.0f, 1.0f);
}

// Bullet multiplies the effect of forces and impulses by this for each axis: 0 holds the axis, 1
// leaves it free. Freezing x alone gives (0, 1, 1).
glm::vec3 Factor(RigidbodyConstraints constraints, RigidbodyConstraints x, RigidbodyConstraints y,
                 RigidbodyConstraints z) {
    return {HasConstraints(constraints, x) ? 0.0f : 1.0f, HasConstraints(constraints, y) ? 0.0f : 1.0f,
            HasConstraints(constraints, z) ? 0.0f : 1.0f};
}

}  // namespace

void RelativePlacement(const Collider& collider, const Transform& bodyTransform, glm::vec3& position,
                       glm::quat& rotation) {
    glm::vec3 point = collider.center;
    glm::quat turn(1.0f, 0.0f, 0.0f, 0.0f);
    // Each turn takes the point from the space of one object to that of its parent and stops below
    // the body, so the body's own position and rotation stay out. A collider on the body's own
    // object skips the loop.
    for (const Transform* t = &collider.GetTransform(); t != nullptr && t != &bodyTransform;
         t = t->Parent()) {
        point = t->LocalRotation() * (t->LocalScale() * point) + t->LocalPosition();
        turn = t->LocalRotation() * turn;
    }
    // The body's scale comes last, to reach world units. With a body scale of 2, a child at x = 1
    // with scale 3 and a centre at x = 1, the loop gives 3 × 1 + 1 = 4 and this gives 8.
    position = bodyTransform.LossyScale() * point;
    rotation = glm::normalize(turn);
}

BodyRecord::BodyRecord() {
    // Bullet wants a shape at construction; the body gets its own when it enters the world.
    static btEmptyShape noShape;
    // The placeholder shape is static because every new record's Bullet body points to it. The
    // null is the motion state: poses are set on the body directly.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &noShape, btVector3(0.1f, 0.1f, 0.1f));
    rigid = std::make_unique<btRigidBody>(info);
    compound = std::make_unique<btCompoundShape>();
}

namespace {

/// Records to keep in stock for copies of templates: enough for a level's worth of pickups, effects
/// and ragdolls coming and going.
constexpr size_t SpareColliderRecords = 512;
constexpr size_t SpareBodyRecords = 128;

void ResetCollider(ColliderRecord& record) {
    // Overwriting the record frees its shape and Bullet object, so the collider must have left the
    // world already. Forget calls Remove before Erase for this reason.
    record = ColliderRecord{};
}

/// Room for the colliders of a compound body.
void PrepareBody(BodyRecord& record) {
    record.colliders.reserve(4);
}

/// A body's record goes back to a fresh one's state but keeps its list's storage. (The fresh Bullet
/// objects come from Bullet's own allocator.)
void ResetBody(BodyRecord& record) {
    std::vector<ColliderRecord*> colliders = std::move(record.colliders);
    colliders.clear();
    record = BodyRecord{};
    record.colliders = std::move(colliders);
}

}  // namespace

BodyStore::BodyStore(PhysicsWorld& world, ContactTracker& contacts, JointStore& joints)
    : world_(world),
      contacts_(contacts),
      joints_(joints),
      colliderRecords_(SpareColliderRecords, ResetCollider, "collider"),
      bodyRecords_(SpareBodyRecords, ResetBody, "body", PrepareBody) {
    colliders_.reserve(1024);
    bodies_.reserve(256);
    scratch_.reserve(64);
}

BodyStore::~BodyStore() {
    // The world outlives this store's records and knows their objects only by pointer, so
    // everything still in it is taken out before the records go.
    for (ColliderRecord* collider : colliders_) {
        if (collider->ownInWorld)
            world_.world.removeCollisionObject(collider->object.get());
    }
    for (BodyRecord* body : bodies_) {
        if (body->inWorld)
            world_.world.removeRigidBody(body->rigid.get());
        while (body->compound->getNumChildShapes() > 0)
            body->compound->removeChildShapeByIndex(body->compound->getNumChildShapes() - 1);
    }
}

// ---------------------------------------------------------------------------------------------------
// Records

ColliderRecord* BodyStore::Find(const Collider& collider) {
    return colliderRecords_.Find(KeyOf(collider.Id()));
}

// The pointer and id are written on every call, not just for a new record. The record is not yet
// in the world after this; Add does that.
ColliderRecord& BodyStore::Ensure(Collider& collider) {
    ColliderRecord& record = colliderRecords_.Ensure(KeyOf(collider.Id())).first;
    record.collider = &collider;
    record.id = collider.Id();
    return record;
}

ColliderRecord* BodyStore::LiveCollider(ObjectId id) {
    ColliderRecord* record = colliderRecords_.Find(KeyOf(id));
    // A disabled collider keeps its record, so finding one is not enough: it must also be active.
    return record != nullptr && record->active ? record : nullptr;
}

BodyRecord* BodyStore::Find(const Rigidbody& body) {
    return bodyRecords_.Find(KeyOf(body.Id()));
}

BodyRecord& BodyStore::Ensure(Rigidbody& body) {
    auto [record, made] = bodyRecords_.Ensure(KeyOf(body.Id()));
    // A new record starts from the present pose, so that a body used before it is enabled has a
    // sensible synced pose. Add takes the pose again, since the object may have moved in between.
    if (made) {
        record.body = &body;
        record.id = body.Id();
        record.syncedPosition = body.GetTransform().Position();
        record.syncedRotation = body.GetTransform().Rotation();
    }
    return record;
}

BodyRecord* BodyStore::FindBody(const Collider& collider) {
    // The search starts at the collider's own object and goes up, so the nearest body wins. A body
    // that is disabled is passed over, and the search goes on to the one above it.
    for (const Transform* t = &collider.GetTransform(); t != nullptr; t = t->Parent()) {
        for (const auto& component : t->Owner().Components()) {
            auto* body = dynamic_cast<Rigidbody*>(component.get());
            if (body == nullptr)
                continue;
            BodyRecord* record = Find(*body);
            if (record != nullptr && record->active)
                return record;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Membership

void BodyStore::Add(Collider& collider) {
    structureChanged_ = true;
    ColliderRecord& record = Ensure(collider);
    if (record.active)
        return;
    record.active = true;
    colliders_.push_back(&record);
    // A collider enabled again keeps the shape it had, unless its values or its scale changed meanwhile.
    if (ShapeOutdated(record))
        BuildShape(record);
    // Marks the transform's present state as seen, since the shape and the body are both worked
    // out here. Otherwise the next SyncStructure would check them again for nothing.
    record.structureSeen = collider.GetTransform().ChangeCount();
    Attach(record, FindBody(collider));
}

void BodyStore::Remove(Collider& collider) {
    structureChanged_ = true;
    ColliderRecord* record = Find(collider);
    if (record == nullptr || !record->active)
        return;
    // Contacts are forgotten while the record is still active and attached; only then is the
    // collider taken from its body or from the world.
    contacts_.Forget(record->id);
    Detach(*record);
    EraseValue(colliders_, record);
    record->active = false;
}

void BodyStore::Forget(const Collider& collider) {
    ColliderRecord* record = Find(collider);
    if (record == nullptr)
        return;
    // Goes through the record because its pointer is not const. For a collider already disabled,
    // Remove returns early and only the record is erased.
    Remove(*record->collider);
    colliderRecords_.Erase(KeyOf(collider.Id()));
}

void BodyStore::Add(Rigidbody& body) {
    structureChanged_ = true;
    BodyRecord& record = Ensure(body);
    if (record.active)
        return;
    // Must be set before the loop below: FindBody sees active records only, and would otherwise
    // never answer with this body.
    record.active = true;
    bodies_.push_back(&record);
    ApplySettings(record);
    record.syncedPosition = body.GetTransform().Position();
    record.syncedRotation = body.GetTransform().Rotation();
    // Forces a rebuild even if no collider joins, which gives the body the empty shape, its
    // default inertia and its place in the world.
    record.shapeDirty = true;
    // Colliders under it that moved with a body higher up, or were static, now move with it.
    const Transform& bodyTransform = body.GetTransform();
    for (ColliderRecord* collider : colliders_) {
        const Transform& t = collider->collider->GetTransform();
        if (&t != &bodyTransform && !t.IsChildOf(bodyTransform))
            continue;
        // Skips colliders that already belong here and those with a nearer body of their own. With
        // objects A > B > C and a new body on B, a collider on C moves from A's body to B's,
        // unless C has an active body too.
        if (collider->body == &record || FindBody(*collider->collider) != &record)
            continue;
        Detach(*collider);
        Attach(*collider, &record);
    }
}

void BodyStore::Remove(Rigidbody& body) {
    structureChanged_ = true;
    BodyRecord* record = Find(body);
    if (record == nullptr || !record->active)
        return;
    LeaveBody(*record);
    // Cleared before the colliders look for a new body, so that FindBody passes over this one and
    // finds the next above, or none.
    record->active = false;
    EraseValue(bodies_, record);
    // The colliders are copied out so that this body's list is already empty when each is attached
    // elsewhere. The scratch list keeps its storage between calls.
    scratch_.assign(record->colliders.begin(), record->colliders.end());
    record->colliders.clear();
    // The colliders take their shapes with them, so the compound must not keep pointers to them.
    while (record->compound->getNumChildShapes() > 0)
        record->compound->removeChildShapeByIndex(record->compound->getNumChildShapes() - 1);
    for (ColliderRecord* collider : scratch_) {
        contacts_.Forget(collider->id);
        if (collider->ownInWorld)
            LeaveOwnObject(*collider);
        // Done by hand in place of Detach, since the body has left the world and its list and
        // compound are already empty.
        collider->body = nullptr;
        collider->childIndex = -1;
        Attach(*collider, FindBody(*collider->collider));
    }
    scratch_.clear();
    record->hasMovePosition = false;
    record->hasMoveRotation = false;
}

void BodyStore::Forget(const Rigidbody& body) {
    BodyRecord* record = Find(body);
    if (record == nullptr)
        return;
    Remove(*record->body);
    bodyRecords_.Erase(KeyOf(body.Id()));
}

void BodyStore::Attach(ColliderRecord& collider, BodyRecord* body) {
    collider.body = body;
    // The trigger flag and layer that this attachment is decided on. SyncStructure compares the
    // component with them to see when the decision must be made again.
    collider.builtTrigger = collider.collider->isTrigger;
    collider.builtLayer = collider.collider->Owner().Layer();
    if (body == nullptr) {
        EnterOwnObject(collider);
        return;
    }
    body->colliders.push_back(&collider);
    // A trigger, a collider on another layer or a mesh moves with the body as an object of its own: one
    // Bullet object has one layer, and its shape responds to contacts as a whole.
    const bool member = collider.collider->IsConvex() && !collider.builtTrigger &&
                        collider.builtLayer == body->body->Owner().Layer();
    if (member) {
        // The body leaves the world before its shape changes, because Bullet keeps bounds and
        // contacts made from the old one. It stays out until SyncStructure rebuilds it, so several
        // colliders joining at once cost one rebuild.
        LeaveBody(*body);
        collider.childIndex = 0;  // placed when the body's shape is rebuilt
        body->shapeDirty = true;
    } else {
        EnterOwnObject(collider);
    }
}

// Undoes Attach, whichever way the collider was attached, and leaves the shape with no user in
// Bullet. BuildShape may then replace it.
void BodyStore::Detach(ColliderRecord& collider) {
    if (collider.ownInWorld)
        LeaveOwnObject(collider);
    if (BodyRecord* body = collider.body) {
        EraseValue(body->colliders, &collider);
        // A non-negative index marks a member of the body's shape. It may not be in the compound,
        // as when it is the only member or not yet placed; Bullet's removal then finds nothing to
        // take out.
        if (collider.childIndex >= 0) {
            LeaveBody(*body);
            body->compound->removeChildShape(collider.shape.get());
            // A lone member's shape is set on the Bullet body itself, so the body is pointed at
            // the empty shape lest it keep one that is about to be freed.
            body->rigid->setCollisionShape(&world_.emptyShape);
            body->shapeDirty = true;
        }
    }
    collider.body = nullptr;
    collider.childIndex = -1;
}

// ---------------------------------------------------------------------------------------------------
// Shapes

bool BodyStore::ShapeOutdated(const ColliderRecord& collider) const {
    const Collider& component = *collider.collider;
    // The missing shape is tested first, as the built values mean nothing before the first build.
    // The scale is compared without asking whether the transform changed, because a disabled
    // collider is not followed by SyncStructure.
    return !collider.shape || component.ShapeParameters() != collider.builtParameters ||
           component.center != collider.builtCenter || component.WorldScale() != collider.builtScale;
}

void BodyStore::BuildShape(ColliderRecord& collider) {
    const Collider& component = *collider.collider;
    collider.builtParameters = component.ShapeParameters();
    collider.builtCenter = component.center;
    collider.builtScale = component.WorldScale();
    // The assignment frees the old shape, so no object in the world and no compound may still use
    // it: Detach comes first.
    collider.shape = component.BuildShape(collider.builtScale);
    collider.shape->setUserPointer(&collider);
}

bool BodyStore::ResizeInPlace(ColliderRecord& collider) {
    // Only a new world scale: a collider of its own keeps its place in the world (and allocates nothing)
    // when its kind of shape can be resized.
    const Collider& component = *collider.collider;
    // The caller has made sure that the collider is in the world as its own object, with the same
    // trigger flag, layer and body. A new radius or centre is refused here and takes the longer
    // way through BuildShape.
    if (component.ShapeParameters() != collider.builtParameters || component.center != collider.builtCenter)
        return false;
    const glm::vec3 scale = component.WorldScale();
    // A refusal leaves the built scale as it was, and the caller then builds a new shape.
    if (!component.ResizeShape(*collider.shape, scale))
        return false;
    collider.builtScale = scale;
    btCollisionObject* object = collider.object.get();
    if (!component.isTrigger)
        world_.WakeTouching(object);
    // Points kept from the old size would be wrong; the step finds them anew.
    world_.ClearManifoldsOf(object);
    object->setUserIndex2(static_cast<int>(world_.stepCount));
    // Bullet's broadphase still has bounds from the old size. The object is static and asleep, so
    // they are refreshed here by hand.
    world_.world.updateSingleAabb(object);
    return true;
}

void BodyStore::EnterOwnObject(ColliderRecord& collider) {
    const Collider& component = *collider.collider;
    // The Bullet object is kept when the collider leaves and used again, so everything below is
    // set on each entry, including the shape, which may have been rebuilt.
    if (!collider.object)
        collider.object = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *collider.object;
    object.setCollisionShape(collider.shape.get());
    // The pose given to Bullet is also stored as synced, together with the transform's change
    // count, so that record and object agree from the start.
    collider.syncedPosition = component.WorldCenter();
    collider.syncedRotation = component.WorldRotation();
    collider.poseSeen = component.GetTransform().ChangeCount();
    object.setWorldTransform(ToBt(collider.syncedPosition, collider.syncedRotation));
    object.setInterpolationWorldTransform(object.getWorldTransform());
    // Static even when the collider belongs to a moving body: Bullet does not move this object by
    // itself.
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (component.isTrigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);
    object.setUserPointer(&collider);
    object.setUserIndex(
        ObjectInfo{collider.builtLayer, component.isTrigger, false, ObjectKind::Collider}.Pack());
    // Looked at in its first step like a collider that moved.
    object.setUserIndex2(static_cast<int>(world_.stepCount + 1));
    object.forceActivationState(ISLAND_SLEEPING);
    world_.world.addCollisionObject(&object, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
    collider.ownInWorld = true;
}

void BodyStore::LeaveOwnObject(ColliderRecord& collider) {
    if (!collider.ownInWorld)
        return;
    // Comes before the removal, which discards the contacts. A sleeping box that rests on this
    // collider would otherwise stay hanging in the air.
    world_.WakeTouching(collider.object.get());
    world_.world.removeCollisionObject(collider.object.get());
    collider.ownInWorld = false;
}

// ---------------------------------------------------------------------------------------------------
// Bodies and their mass

void BodyStore::RebuildBody(BodyRecord& body) {
    // The body must be out of the world while its shape, frame and mass change; EnterBody at the
    // end puts it back with the results.
    LeaveBody(body);
    btCompoundShape& compound = *body.compound;
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);

    const Transform& bodyTransform = body.body->GetTransform();
    glm::vec3 weighted(0.0f);
    glm::vec3 plain(0.0f);
    float total = 0.0f;
    int members = 0;
    for (ColliderRecord* collider : body.colliders) {
        // Colliders that are objects of their own add nothing to the body's shape or its centre of
        // mass.
        if (collider->childIndex < 0)
            continue;
        RelativePlacement(*collider->collider, bodyTransform, collider->relativePosition,
                          collider->relativeRotation);
        collider->poseSeen = collider->collider->GetTransform().ChangeCount();
        const float volume = collider->collider->Volume(collider->builtScale);
        // Volume stands for mass here, as if all members had the same density.
        weighted += collider->relativePosition * volume;
        plain += collider->relativePosition;
        total += volume;
        ++members;
    }
    btVector3 inertia(0.1f, 0.1f, 0.1f);  // a sphere of radius 0.5 and unit mass, for a body without a shape
    body.frameOffset = glm::vec3(0.0f);
    body.frameTurn = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (members == 0) {
        body.rigid->setCollisionShape(&world_.emptyShape);
    } else if (members == 1) {
        // One collider is the body's shape itself: the body's frame sits on it. Bullet's compound shapes
        // allocate whenever their contacts begin or end.
        for (ColliderRecord* collider : body.colliders) {
            if (collider->childIndex < 0)
                continue;
            // Stays non-negative to mark a member, though the compound is left empty in this case.
            collider->childIndex = 0;
            body.frameOffset = collider->relativePosition;
            body.frameTurn = collider->relativeRotation;
            body.rigid->setCollisionShape(collider->shape.get());
            // Inertia is taken for a mass of 1 and scaled by ApplyMassProperties, so a new mass
            // needs no rebuild.
            collider->shape->calculateLocalInertia(1.0f, inertia);
        }
    } else {
        // Bullet takes the shape's origin as the centre of mass, so the frame moves there. Volumes
        // 1 at x = 0 and 3 at x = 4 give 12 / 4 = 3. If the volumes add up to zero, the plain
        // average avoids the division.
        body.frameOffset = total > 0.0f ? weighted / total : plain / static_cast<float>(members);
        for (ColliderRecord* collider : body.colliders) {
            if (collider->childIndex < 0)
                continue;
            collider->childIndex = compound.getNumChildShapes();
            // Children are placed relative to the centre of mass, which keeps them where they were
            // in the scene once BodyPosition adds the offset. The rotation stays the collider's
            // own, since the frame is not turned here.
            compound.addChildShape(
                ToBt(collider->relativePosition - body.frameOffset, collider->relativeRotation),
                collider->shape.get());
        }
        body.rigid->setCollisionShape(&compound);
        compound.calculateLocalInertia(1.0f, inertia);
    }
    body.localInertia = ToGlm(inertia);
    // Must come before EnterBody: Bullet marks a body of zero mass as static, and looks at that
    // when the body is added.
    ApplyMassProperties(body);
    body.shapeDirty = false;
    EnterBody(body);
}

void BodyStore::EnterBody(BodyRecord& body) {
    if (body.inWorld)
        return;
    const Rigidbody& component = *body.body;
    btRigidBody& rigid = *body.rigid;
    const Transform& transform = component.GetTransform();
    const glm::vec3 position = transform.Position();
    const glm::quat rotation = transform.Rotation();
    // The pose comes from the transform, not from Bullet's last one, and is turned from the scene
    // object's frame into the body's frame set by RebuildBody.
    const btTransform pose = ToBt(body.BodyPosition(position, rotation), body.BodyRotation(rotation));
    rigid.setWorldTransform(pose);
    rigid.setInterpolationWorldTransform(pose);
    body.syncedPosition = position;
    body.syncedRotation = rotation;
    body.poseSeen = transform.ChangeCount();
    const bool hasShape = rigid.getCollisionShape() != &world_.emptyShape;
    // Only these two flags are decided anew. The others stay, among them the static flag that
    // setMassProps keeps for zero mass.
    int flags = rigid.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (component.isKinematic)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // A body without a shape still moves under forces but pushes nothing.
    if (!hasShape)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rigid.setCollisionFlags(flags);
    rigid.setUserPointer(&body);
    rigid.setUserIndex(
        ObjectInfo{component.Owner().Layer(), false, !component.isKinematic && hasShape, ObjectKind::Body}
            .Pack());
    rigid.setUserIndex2(static_cast<int>(world_.stepCount + 1));
    rigid.setSleepingThresholds(SleepLinear, SleepAngular);
    world_.world.addRigidBody(&rigid);
    // Adding a body gives it the world's gravity; a body without gravity keeps none.
    if (!component.useGravity) {
        rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(btVector3(0, 0, 0));
    } else {
        rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(ToBt(Physics::Gravity()));
    }
    if (component.isKinematic) {
        // A kinematic body must not fall asleep. The state is forced in both cases because
        // Bullet's plain setter will not leave DISABLE_DEACTIVATION, which a body that was
        // kinematic until now still has.
        rigid.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rigid.forceActivationState(ACTIVE_TAG);
        rigid.setDeactivationTime(0.0f);
    }
    body.inWorld = true;
}

void BodyStore::LeaveBody(BodyRecord& body) {
    if (!body.inWorld)
        return;
    // Joints go first, while the Bullet body they refer to is still in the world. Neighbours are
    // woken next, before the removal discards the contacts.
    joints_.DropJointsOf(body);
    world_.WakeTouching(body.rigid.get());
    world_.world.removeRigidBody(body.rigid.get());
    body.inWorld = false;
}

// Compares the component with what was last applied and passes on only the differences, so calling
// it before every step is cheap and does not wake a sleeping body without cause.
void BodyStore::ApplySettings(BodyRecord& record) {
    const Rigidbody& body = *record.body;
    btRigidBody& rigid = *record.rigid;
    AppliedSettings& applied = record.applied;
    const bool reenter = body.isKinematic != applied.isKinematic;
    // Kept until SyncStructure acts on it. A second call before then finds no difference and must
    // not lose the request.
    record.reenter = record.reenter || reenter;
    // A switch of isKinematic also changes the effective mass, between zero and the component's
    // own.
    if (body.mass != applied.mass || reenter) {
        applied.mass = body.mass;
        ApplyMassProperties(record);
    }
    applied.isKinematic = body.isKinematic;
    if (body.drag != applied.drag || body.angularDrag != applied.angularDrag) {
        applied.drag = body.drag;
        applied.angularDrag = body.angularDrag;
        rigid.setDamping(BulletDamping(body.drag), BulletDamping(body.angularDrag));
    }
    if (body.useGravity != applied.useGravity) {
        applied.useGravity = body.useGravity;
        if (body.useGravity) {
            rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rigid.setGravity(ToBt(Physics::Gravity()));
        } else {
            rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rigid.setGravity(btVector3(0, 0, 0));
        }
        // Bullet does not move a sleeping body, so without this one at rest in the air would not
        // start to fall.
        rigid.activate(true);
    }
    if (body.constraints != applied.constraints) {
        applied.constraints = body.constraints;
        using C = RigidbodyConstraints;
        const glm::vec3 linear =
            Factor(body.constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ);
        const glm::vec3 angular =
            Factor(body.constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ);
        rigid.setLinearFactor(ToBt(linear));
        rigid.setAngularFactor(ToBt(angular));
        // The factors act on later forces and impulses only. Velocity already present on a frozen
        // axis is removed here, or the body would drift on along it.
        rigid.setLinearVelocity(rigid.getLinearVelocity() * ToBt(linear));
        rigid.setAngularVelocity(rigid.getAngularVelocity() * ToBt(angular));
        rigid.activate(true);
    }
}

void BodyStore::ApplyMassProperties(BodyRecord& record) {
    const Rigidbody& body = *record.body;
    // Zero means immovable to Bullet, so it is kept for kinematic bodies, and other masses are
    // held at 1e-6 or more.
    const float effective = body.isKinematic ? 0.0f : glm::max(body.mass, 1e-6f);
    // The stored inertia is for unit mass: 0.1 with a mass of 2 gives 0.2.
    record.rigid->setMassProps(effective, ToBt(record.localInertia * effective));
    // The world-space tensor is derived from the values just set and would otherwise stay the old
    // one for now.
    record.rigid->updateInertiaTensor();
}

// ---------------------------------------------------------------------------------------------------
// The structure before a step

void BodyStore::ReenterAll() {
    for (BodyRecord* body : bodies_) {
        // Bodies waiting for a rebuild are already out of the world and are left for SyncStructure
        // to enter.
        if (body->inWorld) {
            LeaveBody(*body);
            EnterBody(*body);
        }
    }
    for (ColliderRecord* collider : colliders_) {
        if (collider->ownInWorld) {
            LeaveOwnObject(*collider);
            EnterOwnObject(*collider);
        }
    }
}

void BodyStore::SyncStructure() {
    structureChanged_ = false;
    // Detach and Attach change the bodies' lists but not this one, so the index stays valid
    // throughout.
    for (size_t i = 0; i < colliders_.size(); ++i) {
        ColliderRecord& record = *colliders_[i];
        const Collider& collider = *record.collider;
        const bool membershipChanged =
            collider.isTrigger != record.builtTrigger || collider.Owner().Layer() != record.builtLayer;
        // Only a collider whose transform changed can have a new scale, or a new rigid body above it.
        const bool moved = TakeChange(collider.GetTransform(), record.structureSeen);
        const bool shapeChanged = collider.ShapeParameters() != record.builtParameters ||
                                  collider.center != record.builtCenter ||
                                  (moved && collider.WorldScale() != record.builtScale);
        // A body added or removed without any transform changing is handled by Add and Remove, so
        // an unmoved collider can keep the body it has.
        BodyRecord* body = moved ? FindBody(collider) : record.body;
        const bool bodyChanged = body != record.body;
        if (!membershipChanged && !shapeChanged && !bodyChanged)
            continue;
        // Reached with only the shape changed. Members of a body's shape always take the longer
        // way, since the body's centre and inertia depend on their size.
        if (!membershipChanged && !bodyChanged && record.ownInWorld && ResizeInPlace(record))
            continue;
        // A pair is keyed by the collider, which a new shape or body leaves as it is: only a new trigger
        // flag or layer can end what it touches (and an entry of the same pair must not fire again).
        if (membershipChanged)
            contacts_.Forget(record.id);
        // The order matters: Detach frees the shape from its users, BuildShape may then replace
        // it, and Attach decides anew between member and own object.
        Detach(record);
        if (shapeChanged)
            BuildShape(record);
        Attach(record, body);
    }
    // Runs after the colliders, which may have marked bodies dirty or taken them out of the world.
    // Each body is then rebuilt at most once, however many of its colliders changed.
    for (BodyRecord* body : bodies_) {
        ApplySettings(*body);
        if (body->reenter) {
            body->reenter = false;
            // Taking the body out is enough: one of the two branches below puts it back with its
            // new flags.
            LeaveBody(*body);
        }
        if (body->shapeDirty) {
            RebuildBody(*body);
        } else if (!body->inWorld) {
            // The shape is still good, so the body enters as it is, without new inertia or
            // placement of its members.
            EnterBody(*body);
        }
    }
}

}  // namespace engine::detail
