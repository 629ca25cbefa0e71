#pragma once

#ifndef FUSE_ENGINE_INTERNALS
#error "an engine internal: include the public headers of engine/include/engine/ instead"
#endif

#include <cstdint>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

namespace engine::detail {

struct BodyRecord;
struct ColliderRecord;

/// What the broadphase filter and the queries need to know of a collision object, packed into its user
/// index: the layer, whether it is a trigger, whether it is a dynamic body, and what owns it (its user
/// pointer is that record: a ColliderRecord for a collider's own object, a BodyRecord for a body).
enum class ObjectKind : int { Collider = 1, Body = 2 };

struct ObjectInfo {
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;
    ObjectKind kind = ObjectKind::Collider;

    int Pack() const {
        return (layer & 31) | (trigger ? 1 << 5 : 0) | (dynamic ? 1 << 6 : 0) | (static_cast<int>(kind) << 8);
    }
    static ObjectInfo Unpack(int packed) {
        return {packed & 31, (packed & (1 << 5)) != 0, (packed & (1 << 6)) != 0,
                static_cast<ObjectKind>((packed >> 8) & 3)};
    }
};

/// The collider of a collision object; for a rigid body the child of its compound shape at `childIndex`.
ColliderRecord* ColliderOf(const btCollisionObject* object, int childIndex);
/// The rigid body a collision object is (nullptr for a collider's own object).
BodyRecord* BodyOf(const btCollisionObject* object);

/// Pairs that the layer matrix allows, with a dynamic body or a trigger on one side.
struct LayerFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

/// Bullet skips pairs of two resting objects; static colliders rest (their bounds are updated only when
/// they move), so a static pair is looked at again in the steps in which one of them was moved. The step
/// in which an object last moved is kept in its second user index.
class StepDispatcher final : public btCollisionDispatcher {
public:
    explicit StepDispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration) {}
    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override;
    int step = 0;
};

/// The Bullet world of the physics system; every piece of the physics layer works on this one.
struct PhysicsWorld {
    PhysicsWorld();
    ~PhysicsWorld();

    /// Wakes what rests on `object` (which is going away or moving): it would not notice by itself.
    /// Nothing is woken while a scene unloads.
    void WakeTouching(const btCollisionObject* object);
    /// Forgets the contact points of `object` (after its shape changed size); the step finds them anew.
    void ClearManifoldsOf(const btCollisionObject* object);

    btDefaultCollisionConfiguration configuration;
    StepDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    LayerFilter filter;
    btEmptyShape emptyShape;
    uint64_t stepCount = 0;
    bool unloading = false;
};

}  // namespace engine::detail
