#pragma once

#include <cstdint>

namespace engine {

/// Names an engine object across frames. The generation changes every time a slot is reused, so an
/// id of a destroyed object never names its successor.
struct ObjectId {
    uint32_t slot = 0;  // 0 names nothing
    uint32_t generation = 0;

    friend bool operator==(ObjectId, ObjectId) = default;
};

/// Base of everything a reference can name: scene objects, transforms and components.
/// Each object holds a slot in a process-wide table for as long as it lives; `Ref` looks it up there.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id_; }

    /// The live object an id names, or nullptr once it has been destroyed.
    static Object* Resolve(ObjectId id);
    /// Objects alive in the process: a leak check for tests.
    static uint32_t LiveCount();
    /// The slots the table has room for without growing (a few thousand from the start): a table
    /// indexed by slot this long covers every object until the process has more alive at once.
    static uint32_t SlotCapacity();
    /// Calls `each` for every live object, in slot order: a walk for load time (the renderer finds
    /// what the scene and its templates draw), not for frames.
    using Visitor = void (*)(void* context, Object& object);
    static void ForEachLive(Visitor each, void* context);

protected:
    /// A recycled object gives up its id (references to what it was find nothing) and, when used
    /// again, takes a new one.
    void ReleaseId();
    void TakeNewId();

private:
    ObjectId id_;
};

}  // namespace engine
