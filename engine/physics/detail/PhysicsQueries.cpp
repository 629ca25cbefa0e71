/*
 * Answers ray casts and sphere overlaps against the Bullet world in terms of engine colliders.
 * Both skip objects with a negative user index, filter by layer and trigger flag, and map the
 * Bullet object or compound child back to its ColliderRecord. Raycast leaves the exact test to
 * Bullet and keeps the closest hit, while OverlapSphere takes only bounding box candidates from
 * Bullet and measures the distance through ClosestPoint. The candidate list is a member reused
 * between calls, so overlaps on one instance must not run at the same time.
 */
#include "engine/physics/detail/PhysicsQueries.h"

#include <cmath>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsRecords.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::detail {

namespace {

/// The first hit along a ray on the layers of a mask, triggers only when asked.
struct RayCallback final : btCollisionWorld::RayResultCallback {
    RayCallback(uint32_t layerMask, bool hitTriggers) : mask(layerMask), triggers(hitTriggers) {}

    // Bullet asks this before it tests the shape, so a rejected object costs no exact test and
    // cannot hide what lies behind it.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Bullet's default user index is -1, which holds no packed info to read.
        if (object->getUserIndex() < 0)
            return false;
        const ObjectInfo info = ObjectInfo::Unpack(object->getUserIndex());
        if ((mask & (1u << info.layer)) == 0)
            return false;
        return triggers || !info.trigger;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // For a compound shape Bullet puts the child's index in m_triangleIndex; without shape
        // info, -1 stands for no child.
        const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* found = ColliderOf(result.m_collisionObject, child);
        // Returning the unchanged fraction ignores this hit and lets the ray go on at its present
        // length.
        if (found == nullptr)
            return m_closestHitFraction;
        // Shortens the ray to this hit, so Bullet drops anything farther away and the last hit
        // stored is the closest.
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        // A normal is a direction, so a local one is only rotated by the object's basis, not moved
        // by its origin.
        normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        collider = found;
        return result.m_hitFraction;
    }

    uint32_t mask;
    bool triggers;
    ColliderRecord* collider = nullptr;
    btVector3 normal{0, 0, 0};
};

struct CandidateCallback final : btBroadphaseAabbCallback {
    explicit CandidateCallback(std::vector<const btCollisionObject*>& list) : out(list) {}
    bool process(const btBroadphaseProxy* proxy) override {
        out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        // Returning true keeps the search going through the remaining proxies.
        return true;
    }
    std::vector<const btCollisionObject*>& out;
};

}  // namespace

PhysicsQueries::PhysicsQueries(PhysicsWorld& world) : world_(world) {
    candidates_.reserve(512);
}

bool PhysicsQueries::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                             uint32_t layerMask, QueryTriggerInteraction triggers) {
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN is rejected together with zero and negative
    // values.
    if (!(length > 0.0f) || !(maxDistance > 0.0f))
        return false;
    const glm::vec3 unit = direction / length;
    float distance = maxDistance;
    if (!std::isfinite(distance)) {
        // An unlimited ray ends where it leaves the world's bounds: a shorter ray keeps Bullet's hit
        // fraction precise.
        btVector3 low, high;
        world_.broadphase.getBroadphaseAabb(low, high);
        // Clips the ray against the bounds one axis at a time. With bounds of -10 to 10, a ray
        // from the origin along +x leaves at 10 and is cast 11 long. From x = 20 along +x it
        // leaves at -10, before `enter`, which starts at 0, so the world lies behind it and
        // nothing is hit.
        float enter = 0.0f;
        float leave = std::numeric_limits<float>::infinity();
        for (int axis = 0; axis < 3; ++axis) {
            const float o = origin[axis];
            const float d = unit[axis];
            const float lo = low[axis];
            const float hi = high[axis];
            // A ray parallel to this pair of planes would divide by almost zero; it can only pass
            // if its origin lies between them.
            if (std::abs(d) < 1e-12f) {
                if (o < lo || o > hi)
                    return false;
                continue;
            }
            float t0 = (lo - o) / d;
            float t1 = (hi - o) / d;
            if (t0 > t1)
                std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
        }
        if (leave < enter)
            return false;
        // The extra unit keeps a surface right at the bounds from falling on the very end of the
        // ray.
        distance = leave + 1.0f;
    }
    RayCallback callback(layerMask, triggers == QueryTriggerInteraction::Collide);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * distance);
    world_.world.rayTest(from, to, callback);
    if (callback.collider == nullptr)
        return false;
    // The fraction is relative to the length cast: 0.25 of a ray 8 long is a distance of 2.
    hit.distance = callback.m_closestHitFraction * distance;
    hit.point = origin + unit * hit.distance;
    const glm::vec3 normal = ToGlm(callback.normal);
    // A zero normal is passed on as zero, as normalizing it would give NaN.
    hit.normal = glm::length(normal) > 0.0f ? glm::normalize(normal) : glm::vec3(0.0f);
    hit.collider = callback.collider->collider;
    hit.rigidbody = callback.collider->body != nullptr ? callback.collider->body->body : nullptr;
    return true;
}

int PhysicsQueries::OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                                  uint32_t layerMask, QueryTriggerInteraction triggers) {
    out.clear();
    // Rejects a negative or NaN radius; zero is allowed and finds colliders whose closest point is
    // the center itself.
    if (!(radius >= 0.0f))
        return 0;
    candidates_.clear();
    CandidateCallback callback(candidates_);
    // The box around the sphere also catches objects near its corners, which the distance test
    // below removes.
    world_.broadphase.aabbTest(ToBt(center - glm::vec3(radius)), ToBt(center + glm::vec3(radius)), callback);
    const bool withTriggers = triggers == QueryTriggerInteraction::Collide;
    const float radiusSquared = radius * radius;
    auto test = [&](const ColliderRecord* record) {
        if (record == nullptr)
            return;
        // Layer and trigger flag are read from each collider, since the children of one compound
        // can belong to different scene objects.
        Collider* collider = record->collider;
        if ((layerMask & (1u << (collider->Owner().Layer() & 31))) == 0)
            return;
        if (collider->isTrigger && !withTriggers)
            return;
        const glm::vec3 offset = collider->ClosestPoint(center) - center;
        // Squared lengths avoid a square root: for a radius of 2, an offset of (1, 1, 1) gives 3
        // <= 4 and is inside.
        if (glm::dot(offset, offset) <= radiusSquared)
            out.push_back(collider);
    };
    for (const btCollisionObject* object : candidates_) {
        if (object->getUserIndex() < 0)
            continue;
        // A body's colliders are found through its shapes: the single shape, or each child of a
        // compound, carries its record. Other objects carry the record themselves.
        if (ObjectInfo::Unpack(object->getUserIndex()).kind == ObjectKind::Body) {
            const btCollisionShape* shape = object->getCollisionShape();
            if (!shape->isCompound()) {
                test(static_cast<const ColliderRecord*>(shape->getUserPointer()));
                continue;
            }
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int c = 0; c < compound->getNumChildShapes(); ++c)
                test(static_cast<const ColliderRecord*>(compound->getChildShape(c)->getUserPointer()));
        } else {
            test(static_cast<const ColliderRecord*>(object->getUserPointer()));
        }
    }
    return static_cast<int>(out.size());
}

}  // namespace engine::detail
