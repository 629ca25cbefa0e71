/*
 * Turns Bullet's contact manifolds into one-time entry events for pairs of colliders that begin to
 * overlap. Collect compares the manifolds of the finished step with the sorted pair list of the
 * step before, queues an entry for a pair that is new, and swaps the lists. Dispatch then walks
 * the queue and calls the components on both sides. The contact data is copied into the queue, so
 * receivers may change the world without disturbing it. Collect clears what is still queued, so
 * Dispatch has to run before the next Collect.
 */
#include "engine/physics/detail/ContactTracker.h"

#include <algorithm>

#include "engine/core/ComponentHooks.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BodyStore.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsRecords.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::detail {

namespace {

/// Runs `call` for every active and enabled component of `object`; an entry may destroy or add
/// components, so the list is read anew for each one.
template <class F>
void ForEachReceiver(SceneObject& object, F&& call) {
    Ref<SceneObject> ref(object);
    for (size_t i = 0;; ++i) {
        // Resolved again on every pass, because the previous call may have destroyed the object
        // and its component list with it.
        SceneObject* live = ref.Get();
        if (live == nullptr)
            return;
        const auto& components = live->Components();
        if (i >= components.size())
            return;
        Component* component = components[i].get();
        if (component->IsActiveAndEnabled())
            call(*component);
    }
}

/// The scene objects that hear of a collider's entries: its own, and its rigid body's when that is a parent.
template <class F>
void ForEachReceiverOf(const ColliderRecord& record, F&& call) {
    Collider& collider = *record.collider;
    // Taken before the first walk, since a receiver there may destroy the body; the Ref then
    // yields null where a plain pointer would dangle. It stays empty when the body sits on the
    // collider's own object, whose components would otherwise be called twice.
    Ref<SceneObject> bodyObject;
    if (record.body != nullptr && &record.body->body->Owner() != &collider.Owner())
        bodyObject = &record.body->body->Owner();
    ForEachReceiver(collider.Owner(), call);
    if (SceneObject* other = bodyObject.Get())
        ForEachReceiver(*other, call);
}

}  // namespace

ContactTracker::ContactTracker(PhysicsWorld& world) : world_(world) {
    // Reserved so that a steady step allocates nothing.
    touching_.reserve(2048);
    nextTouching_.reserve(2048);
    entries_.reserve(512);
}

void ContactTracker::Collect() {
    nextTouching_.clear();
    entries_.clear();
    const int step = static_cast<int>(world_.stepCount);
    const int count = world_.dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = world_.dispatcher.getManifoldByIndexInternal(i);
        // Bullet keeps a manifold while two bounding boxes overlap, so one without points is no
        // contact.
        const int points = manifold->getNumContacts();
        if (points == 0)
            continue;
        const btCollisionObject* object0 = manifold->getBody0();
        const btCollisionObject* object1 = manifold->getBody1();
        const btManifoldPoint& first = manifold->getContactPoint(0);
        // The index in the first point selects the child of a compound shape, and the whole
        // manifold is counted for that one pair of colliders.
        const ColliderRecord* a = ColliderOf(object0, first.m_index0);
        const ColliderRecord* b = ColliderOf(object1, first.m_index1);
        if (a == nullptr || b == nullptr || a == b)
            continue;

        // A resting body on a static collider that moved does not notice by itself.
        if (object0->getUserIndex2() == step && !object1->isActive())
            const_cast<btCollisionObject*>(object1)->activate();
        if (object1->getUserIndex2() == step && !object0->isActive())
            const_cast<btCollisionObject*>(object0)->activate();

        const uint64_t keyA = KeyOf(a->id);
        const uint64_t keyB = KeyOf(b->id);
        // The smaller key goes first, so a pair has one key whichever object Bullet lists first: 7
        // and 3 give {3, 7} both ways.
        const PairKey key = keyA < keyB ? PairKey{keyA, keyB} : PairKey{keyB, keyA};
        const bool before = std::binary_search(touching_.begin(), touching_.end(), key);
        // For example, a new pair at distance 0.01 is skipped and one at -0.01 begins; back at
        // 0.01 it is still touching, so a jittering contact does not raise an entry again.
        bool overlapping = false;
        for (int p = 0; p < points && !overlapping; ++p)
            overlapping = manifold->getContactPoint(p).getDistance() < 0.0f;
        // Points are kept a little beyond contact, so a pair begins on overlap and ends when none is left.
        if (!before && !overlapping)
            continue;
        nextTouching_.push_back(key);
        if (before)
            continue;

        // Two colliders can share several manifolds in one step. Only the first that overlaps
        // makes the entry; the repeated keys in nextTouching_ are removed after the loop.
        bool known = false;
        for (const PendingEntry& entry : entries_) {
            known = known || (KeyOf(entry.a) == key.a && KeyOf(entry.b) == key.b) ||
                    (KeyOf(entry.a) == key.b && KeyOf(entry.b) == key.a);
        }
        if (known)
            continue;
        // The sides keep the manifold's order, not the sorted order of the key, because the points
        // and the normal below are given relative to A and B.
        PendingEntry& entry = entries_.emplace_back();
        entry.a = a->id;
        entry.b = b->id;
        entry.trigger = a->collider->isTrigger || b->collider->isTrigger;
        entry.contactCount = std::min(points, Collision::MaxContacts);
        for (int p = 0; p < entry.contactCount; ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            entry.contacts[p].pointOnA = ToGlm(point.getPositionWorldOnA());
            entry.contacts[p].pointOnB = ToGlm(point.getPositionWorldOnB());
            entry.contacts[p].normalOnB = ToGlm(point.m_normalWorldOnB);
            entry.contacts[p].distance = point.getDistance();
        }
    }
    // The next Collect searches this list with binary_search, which needs it sorted; unique also
    // removes only equal neighbours.
    std::sort(nextTouching_.begin(), nextTouching_.end());
    nextTouching_.erase(std::unique(nextTouching_.begin(), nextTouching_.end()), nextTouching_.end());
    // Swapping keeps the capacity of both vectors for the following steps.
    touching_.swap(nextTouching_);
}

void ContactTracker::Dispatch(BodyStore& bodies) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        const PendingEntry entry = entries_[i];
        for (int side = 0; side < 2; ++side) {
            const ObjectId selfId = side == 0 ? entry.a : entry.b;
            const ObjectId otherId = side == 0 ? entry.b : entry.a;
            // An earlier entry may have destroyed or deactivated either of them.
            ColliderRecord* self = bodies.LiveCollider(selfId);
            // Leaves the loop over the sides, so if a receiver of the first side destroyed either
            // collider, the second side is not called for this entry.
            if (self == nullptr || bodies.LiveCollider(otherId) == nullptr)
                break;
            // Looks both records up by id before each receiver, as the call before it may have
            // made the pointers stale.
            auto live = [&](ColliderRecord*& liveSelf, ColliderRecord*& liveOther) {
                liveSelf = bodies.LiveCollider(selfId);
                liveOther = bodies.LiveCollider(otherId);
                return liveSelf != nullptr && liveOther != nullptr;
            };
            if (entry.trigger) {
                ForEachReceiverOf(*self, [&](Component& component) {
                    ColliderRecord* liveSelf = nullptr;
                    ColliderRecord* liveOther = nullptr;
                    if (live(liveSelf, liveOther))
                        ComponentHooks::TriggerEntry(component, *liveOther->collider);
                });
                continue;
            }
            Collision collision;
            collision.contactCount = entry.contactCount;
            // The stored normal points from B towards A, so each side gets the one pointing at
            // itself. With A resting on B the normal is (0, 1, 0): A receives it as it is, B
            // receives (0, -1, 0).
            const float sign = side == 0 ? 1.0f : -1.0f;
            for (int p = 0; p < entry.contactCount; ++p) {
                ContactPoint& contact = collision.contacts[static_cast<size_t>(p)];
                // Halfway between the two surfaces: heights of -0.02 on A and 0 on B give -0.01.
                contact.point = (entry.contacts[p].pointOnA + entry.contacts[p].pointOnB) * 0.5f;
                contact.normal = entry.contacts[p].normalOnB * sign;
                contact.separation = entry.contacts[p].distance;
            }
            ForEachReceiverOf(*self, [&](Component& component) {
                ColliderRecord* liveSelf = nullptr;
                ColliderRecord* liveOther = nullptr;
                if (!live(liveSelf, liveOther))
                    return;
                // Filled in for each receiver, so the body pointer is the current one even if an
                // earlier receiver detached or destroyed the rigid body.
                collision.collider = liveOther->collider;
                collision.rigidbody = liveOther->body != nullptr ? liveOther->body->body : nullptr;
                for (int p = 0; p < entry.contactCount; ++p) {
                    ContactPoint& contact = collision.contacts[static_cast<size_t>(p)];
                    contact.thisCollider = liveSelf->collider;
                    contact.otherCollider = liveOther->collider;
                }
                ComponentHooks::CollisionEntry(component, collision);
            });
        }
    }
    entries_.clear();
}

void ContactTracker::Forget(ObjectId collider) {
    const uint64_t key = KeyOf(collider);
    // Removal keeps the remaining pairs in order, so the binary search stays valid. A pair that
    // still overlaps at the next Collect counts as new and raises another entry.
    std::erase_if(touching_, [key](const PairKey& pair) { return pair.a == key || pair.b == key; });
}

}  // namespace engine::detail
