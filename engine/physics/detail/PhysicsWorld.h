#pragma once

#include <cstdint>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ContactPoint.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace engine::detail {

/// What the broadphase filter and the queries need to know of a collision object, packed into its user
/// index: the layer, whether it is a trigger, whether it is a dynamic body, and what owns it (its user
/// pointer is that component).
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
Collider* ColliderOf(const btCollisionObject* object, int childIndex);
/// The component that owns a collision object, as the rigid body (nullptr for a collider's own object).
Rigidbody* BodyOf(const btCollisionObject* object);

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

/// Two colliders by id, the smaller first.
struct PairKey {
    uint64_t a = 0;
    uint64_t b = 0;
    friend bool operator==(const PairKey&, const PairKey&) = default;
    friend bool operator<(const PairKey& x, const PairKey& y) {
        return x.a < y.a || (x.a == y.a && x.b < y.b);
    }
};

inline uint64_t KeyOf(ObjectId id) {
    return (static_cast<uint64_t>(id.slot) << 32) | id.generation;
}
inline ObjectId IdOf(uint64_t key) {
    return {static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key & 0xFFFFFFFFu)};
}

struct EntryContact {
    glm::vec3 pointOnA{0.0f};
    glm::vec3 pointOnB{0.0f};
    glm::vec3 normalOnB{0.0f};  // from B towards A
    float distance = 0.0f;
};

/// A pair that began to touch in the last step, waiting for its entries to be dispatched.
struct PendingEntry {
    ObjectId a;
    ObjectId b;
    bool trigger = false;
    int contactCount = 0;
    EntryContact contacts[Collision::MaxContacts];
};

struct PhysicsWorld {
    PhysicsWorld();
    ~PhysicsWorld();

    btDefaultCollisionConfiguration configuration;
    StepDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    LayerFilter filter;
    btEmptyShape emptyShape;

    std::vector<PairKey> touching;  // sorted
    std::vector<PairKey> nextTouching;
    std::vector<PendingEntry> entries;
    std::vector<const btCollisionObject*> candidates;
};

}  // namespace engine::detail
