/*
 * Maps Bullet collision objects back to the engine's records and decides which pairs Bullet tests.
 * Both rest on the packed user index: its kind tells which record type the user pointer may be
 * cast to, and a negative index marks an object without a record. The broadphase filter drops
 * pairs by layer, mobility and owner; the dispatcher then skips resting pairs that were not moved
 * in the current step.
 */
#include "engine/physics/detail/PhysicsWorld.h"

#include "engine/physics/Physics.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsRecords.h"

namespace engine::detail {

ColliderRecord* ColliderOf(const btCollisionObject* object, int childIndex) {
    if (object->getUserIndex() < 0)
        return nullptr;
    // A dynamic body on layer 3 packs to 3 + 64 + 512 = 579, which unpacks to the same values.
    const ObjectInfo info = ObjectInfo::Unpack(object->getUserIndex());
    if (info.kind == ObjectKind::Body) {
        const btCollisionShape* shape = object->getCollisionShape();
        if (shape == nullptr)
            return nullptr;
        if (!shape->isCompound())
            return static_cast<ColliderRecord*>(shape->getUserPointer());
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        const int count = compound->getNumChildShapes();
        if (count == 0)
            return nullptr;
        // An index outside the children, such as -1, or 5 when there are 3, falls back to the
        // first child.
        if (childIndex < 0 || childIndex >= count)
            childIndex = 0;
        return static_cast<ColliderRecord*>(compound->getChildShape(childIndex)->getUserPointer());
    }
    return static_cast<ColliderRecord*>(object->getUserPointer());
}

BodyRecord* BodyOf(const btCollisionObject* object) {
    if (object->getUserIndex() < 0)
        return nullptr;
    const ObjectInfo info = ObjectInfo::Unpack(object->getUserIndex());
    return info.kind == ObjectKind::Body ? static_cast<BodyRecord*>(object->getUserPointer()) : nullptr;
}

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    if (a->getUserIndex() < 0 || b->getUserIndex() < 0)
        return false;
    const ObjectInfo ia = ObjectInfo::Unpack(a->getUserIndex());
    const ObjectInfo ib = ObjectInfo::Unpack(b->getUserIndex());
    // Only the row of the first object's layer is read, so the matrix must be symmetric or the
    // answer would depend on the pair's order.
    if ((Physics::LayerCollisionMask(ia.layer) & (1u << ib.layer)) == 0)
        return false;
    if (!(ia.dynamic || ib.dynamic || ia.trigger || ib.trigger))
        return false;
    // The shapes of one body never meet each other.
    const BodyRecord* bodyA = ia.kind == ObjectKind::Body
                                  ? BodyOf(a)
                                  : static_cast<const ColliderRecord*>(a->getUserPointer())->body;
    const BodyRecord* bodyB = ib.kind == ObjectKind::Body
                                  ? BodyOf(b)
                                  : static_cast<const ColliderRecord*>(b->getUserPointer())->body;
    // Null is a collider without a body; without the first test, two of those would compare equal
    // and never meet.
    return bodyA == nullptr || bodyA != bodyB;
}

bool StepDispatcher::needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) {
    // PoseSync::Push stamps what it moves with the step count. At step 42, two inactive objects
    // stamped 40 and 41 are skipped; a stamp of 42 on either lets the pair through.
    if (!body0->isActive() && !body1->isActive() && body0->getUserIndex2() != step &&
        body1->getUserIndex2() != step) {
        return false;
    }
    return body0->checkCollideWith(body1) && body1->checkCollideWith(body0);
}

PhysicsWorld::PhysicsWorld() {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static colliders rest; the system updates their bounds when it moves them.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(ToBt(Physics::Gravity()));
}

// Members go in reverse order of declaration, so the world is destroyed before the solver,
// broadphase and dispatcher it points to.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::WakeTouching(const btCollisionObject* object) {
    if (unloading)
        return;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other = nullptr;
        if (manifold->getBody0() == object)
            other = manifold->getBody1();
        if (manifold->getBody1() == object)
            other = manifold->getBody0();
        // A manifold may exist without contact points while only the bounds overlap, so it alone
        // does not prove a touch. The points must still be there, hence the call comes before the
        // object is moved or removed.
        if (other != nullptr && manifold->getNumContacts() > 0)
            const_cast<btCollisionObject*>(other)->activate(true);
    }
}

void PhysicsWorld::ClearManifoldsOf(const btCollisionObject* object) {
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        if (manifold->getBody0() == object || manifold->getBody1() == object)
            manifold->clearManifold();
    }
}

}  // namespace engine::detail
