#pragma once

#ifndef FUSE_ENGINE_INTERNALS
#error "an engine internal: include the public headers of engine/include/engine/ instead"
#endif

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/physics/Collision.h"

namespace engine::detail {

class BodyStore;
struct PhysicsWorld;

/// Which pairs of colliders touch, step to step, and the entries of the pairs that began to touch: found
/// after the world's step, dispatched after that on the main thread. Pairs are keyed by the two
/// colliders' ids, so a collider that is gone (or whose id is reused) never matches an old pair.
class ContactTracker {
public:
    explicit ContactTracker(PhysicsWorld& world);

    /// Reads the world's contacts after a step: pairs that began to overlap become entries, pairs with no
    /// contact left end.
    void Collect();
    /// Hands the entries to the components of both sides' objects (and of their rigid bodies' objects
    /// when those are parents). A receiver may destroy or deactivate anything: each receiver gets the
    /// pair as it is then, and none once a side is gone.
    void Dispatch(BodyStore& bodies);
    /// Ends every pair of a collider (it left the world or changed its trigger flag or layer).
    void Forget(ObjectId collider);
    int TouchingCount() const { return static_cast<int>(touching_.size()); }

private:
    struct PairKey {
        uint64_t a = 0;
        uint64_t b = 0;
        friend bool operator==(const PairKey&, const PairKey&) = default;
        friend bool operator<(const PairKey& x, const PairKey& y) {
            return x.a < y.a || (x.a == y.a && x.b < y.b);
        }
    };
    struct EntryContact {
        glm::vec3 pointOnA{0.0f};
        glm::vec3 pointOnB{0.0f};
        glm::vec3 normalOnB{0.0f};  // from B towards A
        float distance = 0.0f;
    };
    struct PendingEntry {
        ObjectId a;
        ObjectId b;
        bool trigger = false;
        int contactCount = 0;
        EntryContact contacts[Collision::MaxContacts];
    };

    PhysicsWorld& world_;
    std::vector<PairKey> touching_;  // sorted
    std::vector<PairKey> nextTouching_;
    std::vector<PendingEntry> entries_;
};

}  // namespace engine::detail
