#pragma once

#ifndef FUSE_ENGINE_INTERNALS
#error "an engine internal: include the public headers of engine/include/engine/ instead"
#endif

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/detail/PhysicsRecords.h"
#include "engine/physics/detail/RecordMap.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace engine::detail {

class ContactTracker;
class JointStore;
struct PhysicsWorld;

/// The collider's centre and rotation relative to its body's scene object (unrotated by it, in world
/// units), from the local placements between them: exact, whatever the body's pose.
void RelativePlacement(const Collider& collider, const Transform& bodyTransform, glm::vec3& position,
                       glm::quat& rotation);

/// The colliders and rigid bodies of the physics world: their records (keyed by component id), the
/// Bullet shapes and objects in them, which collider moves with which body, and each body's shape and
/// mass. A record lives from the first time its component is enabled (or a body is used) until the
/// component is destroyed, so that disabling and enabling again reuses what was built.
class BodyStore {
public:
    BodyStore(PhysicsWorld& world, ContactTracker& contacts, JointStore& joints);
    ~BodyStore();
    BodyStore(const BodyStore&) = delete;
    BodyStore& operator=(const BodyStore&) = delete;

    void Add(Collider& collider);
    void Remove(Collider& collider);
    /// The collider is being destroyed: it leaves the world and its record goes.
    void Forget(const Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Forget(const Rigidbody& body);

    ColliderRecord* Find(const Collider& collider);
    /// The record of the collider of this id while it is in the world, or nullptr.
    ColliderRecord* LiveCollider(ObjectId id);
    BodyRecord* Find(const Rigidbody& body);
    /// The body's record, made on first use.
    BodyRecord& Ensure(Rigidbody& body);

    /// Brings shapes, membership and settings up to date with the components: new shape values, trigger
    /// flags and layers; a new world scale and a new rigid body above (after a re-parent) for colliders
    /// whose transform changed.
    void SyncStructure();
    /// Whether components came, went or changed body since the last SyncStructure.
    bool StructureChanged() const { return structureChanged_; }
    /// The layer matrix changed: every object enters the broadphase anew.
    void ReenterAll();
    /// Gives the Bullet body the component's current settings.
    void ApplySettings(BodyRecord& record);
    /// Rebuilds a body's shape and mass from its attached colliders and puts it back into the world.
    void RebuildBody(BodyRecord& record);

    const std::vector<ColliderRecord*>& Colliders() const { return colliders_; }
    const std::vector<BodyRecord*>& Bodies() const { return bodies_; }

private:
    ColliderRecord& Ensure(Collider& collider);
    BodyRecord* FindBody(const Collider& collider);
    void Attach(ColliderRecord& collider, BodyRecord* body);
    void Detach(ColliderRecord& collider);
    void BuildShape(ColliderRecord& collider);
    bool ShapeOutdated(const ColliderRecord& collider) const;
    bool ResizeInPlace(ColliderRecord& collider);
    void EnterOwnObject(ColliderRecord& collider);
    void LeaveOwnObject(ColliderRecord& collider);
    void EnterBody(BodyRecord& body);
    void LeaveBody(BodyRecord& body);
    void ApplyMassProperties(BodyRecord& body);

    PhysicsWorld& world_;
    ContactTracker& contacts_;
    JointStore& joints_;
    RecordMap<ColliderRecord> colliderRecords_;
    RecordMap<BodyRecord> bodyRecords_;
    std::vector<ColliderRecord*> colliders_;  // in the world
    std::vector<BodyRecord*> bodies_;         // in the world
    std::vector<ColliderRecord*> scratch_;
    bool structureChanged_ = true;
};

}  // namespace engine::detail
