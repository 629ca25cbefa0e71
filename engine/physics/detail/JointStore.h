#pragma once

#ifndef FUSE_ENGINE_INTERNALS
#error "an engine internal: include the public headers of engine/include/engine/ instead"
#endif

#include <cstdint>
#include <vector>

#include "engine/physics/detail/PhysicsRecords.h"
#include "engine/physics/detail/RecordMap.h"

namespace engine {
class Joint;
}

namespace engine::detail {

class BodyStore;
struct PhysicsWorld;

/// The joints of the physics world: their records (keyed by component id) and Bullet constraints. A
/// constraint is made once both bodies are in the world, and dropped whenever either leaves it; the rest
/// pose taken when it was first made is kept for the joint's life.
class JointStore {
public:
    explicit JointStore(PhysicsWorld& world);
    ~JointStore();
    JointStore(const JointStore&) = delete;
    JointStore& operator=(const JointStore&) = delete;

    void Add(Joint& joint);
    void Remove(Joint& joint);
    /// The joint is being destroyed: its record goes.
    void Forget(const Joint& joint);
    /// Makes the constraints of joints whose bodies are both in the world.
    void BuildPending(BodyStore& bodies);
    void DropJointsOf(const BodyRecord& body);

private:
    JointRecord* Find(const Joint& joint);
    void Build(JointRecord& joint, BodyStore& bodies);
    void Drop(JointRecord& joint);

    PhysicsWorld& world_;
    RecordMap<JointRecord> records_;
    std::vector<JointRecord*> joints_;  // in the world
};

}  // namespace engine::detail
