/*
 * Gives each object a slot in one process-wide table on construction and takes it back on
 * destruction, so resolving a handle costs one index and one generation compare.
 */
#include "platform/scene/Object.h"

#include <vector>

namespace cr {
namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct HandleTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never handed out
    std::vector<uint32_t> freeList;
    size_t live = 0;
};
HandleTable& Table() {
    static HandleTable t;
    return t;
}
}  // namespace

Object::Object() {
    auto& t = Table();
    uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].object = this;
    handle_ = {index, t.slots[index].generation};
    ++t.live;
}

Object::~Object() {
    auto& t = Table();
    Slot& s = t.slots[handle_.index];
    s.object = nullptr;
    // Raising the generation before the slot is reused cuts off old handles: {5, 1} stops
    // resolving once slot 5 is at 2. When the count wraps it skips 0, which marks an empty handle.
    if (++s.generation == 0) s.generation = 1;
    t.freeList.push_back(handle_.index);
    --t.live;
}

Object* Object::Resolve(Handle h) {
    auto& t = Table();
    if (h.index == 0 || h.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[h.index];
    return s.generation == h.generation ? s.object : nullptr;
}

size_t Object::LiveCount() { return Table().live; }

}  // namespace cr
