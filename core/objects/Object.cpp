/*
 * Maps ids to live objects through one table of slots. Constructing an Object takes a slot,
 * destroying it raises the slot's generation and frees the slot for reuse, and Lookup answers only
 * when slot and generation both match. The table and the free list are shared by all objects and
 * have no locking.
 */
#include "core/objects/Object.h"

#include <vector>

namespace detail {
void (*noteRefCopy)(ObjectId*) = nullptr;
}

namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

// Slot 0 is never handed out, so a default ObjectId is always empty.
std::vector<Slot>& slots() {
    static std::vector<Slot> s(1);
    return s;
}
std::vector<uint32_t>& freeSlots() {
    static std::vector<uint32_t> f;
    return f;
}

ObjectId Register(Object* o) {
    auto& s = slots();
    auto& f = freeSlots();
    uint32_t index = 0;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = uint32_t(s.size());
        s.push_back({});
    }
    s[index].object = o;
    // If slot 5 is released at generation 1 and taken again, the new id is {5, 2}, so an old {5,
    // 1} no longer matches in Lookup.
    return {index, s[index].generation};
}
}  // namespace

Object::Object() : id_(Register(this)) {}

Object::Object(const Object&) : id_(Register(this)) {}

Object::~Object() {
    auto& s = slots()[id_.slot];
    s.object = nullptr;
    ++s.generation;  // every handle to this object now reads as empty
    freeSlots().push_back(id_.slot);
}

Object* Object::Lookup(ObjectId id) {
    const auto& s = slots();
    if (id.slot == 0 || id.slot >= s.size()) return nullptr;
    const Slot& slot = s[id.slot];
    return slot.generation == id.generation ? slot.object : nullptr;
}
