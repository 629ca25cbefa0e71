#include "engine/core/Object.h"

#include <algorithm>
#include <vector>

#include "engine/core/Assert.h"

namespace engine {

namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
};

// Slot 0 is never handed out, so a default ObjectId names nothing. Room for a few thousand objects is
// made up front, so that making and destroying objects in a running level does not grow the table.
struct SlotTable {
    std::vector<Slot> slots{1};
    std::vector<uint32_t> free;
    uint32_t live = 0;

    SlotTable() {
        slots.reserve(8192);
        free.reserve(8192);
    }
};

SlotTable& Table() {
    static SlotTable table;
    return table;
}

}  // namespace

Object::Object() {
    TakeNewId();
}

void Object::ReleaseId() {
    if (id_.slot == 0)
        return;
    SlotTable& table = Table();
    ENGINE_ASSERT(table.slots[id_.slot].object == this, "an object's slot names it until it goes");
    table.slots[id_.slot].object = nullptr;
    table.free.push_back(id_.slot);
    --table.live;
    id_ = {};
}

void Object::TakeNewId() {
    ReleaseId();
    SlotTable& table = Table();
    uint32_t slot;
    if (!table.free.empty()) {
        slot = table.free.back();
        table.free.pop_back();
    } else {
        slot = static_cast<uint32_t>(table.slots.size());
        table.slots.emplace_back();
    }
    Slot& entry = table.slots[slot];
    entry.object = this;
    ++entry.generation;
    id_ = {slot, entry.generation};
    ++table.live;
}

Object::~Object() {
    ReleaseId();
}

Object* Object::Resolve(ObjectId id) {
    const SlotTable& table = Table();
    if (id.slot == 0 || id.slot >= table.slots.size())
        return nullptr;
    const Slot& entry = table.slots[id.slot];
    return entry.generation == id.generation ? entry.object : nullptr;
}

uint32_t Object::LiveCount() {
    return Table().live;
}

void Object::ForEachLive(Visitor each, void* context) {
    // By index: `each` may make or destroy objects, which can grow the table.
    for (size_t slot = 1; slot < Table().slots.size(); ++slot) {
        if (Object* object = Table().slots[slot].object)
            each(context, *object);
    }
}

uint32_t Object::SlotCapacity() {
    const SlotTable& table = Table();
    return static_cast<uint32_t>(std::max(table.slots.size(), table.slots.capacity()));
}

}  // namespace engine
