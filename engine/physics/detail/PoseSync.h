#pragma once

#ifndef FUSE_ENGINE_INTERNALS
#error "an engine internal: include the public headers of engine/include/engine/ instead"
#endif

#include <vector>

namespace engine::detail {

class BodyStore;
struct BodyRecord;
struct PhysicsWorld;

/// Poses between the scene and the world. Before a step, what something else moved (a value animation,
/// a component, a re-parent) is put where it now is: only objects whose transform changed since they
/// were last synced are looked at. After the step, rigid bodies that moved write their poses to their
/// scene objects, parents before children.
class PoseSync {
public:
    PoseSync();

    void Push(BodyStore& bodies, PhysicsWorld& world);
    void Pull(BodyStore& bodies);

private:
    std::vector<BodyRecord*> writeOrder_;
};

}  // namespace engine::detail
