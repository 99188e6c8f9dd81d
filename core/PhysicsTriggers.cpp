#include "core/PhysicsTriggers.h"

#include <set>
#include <utility>

#include "core/EngineInternal.h"
#include "core/Physics2D.h"

namespace {
uint64_t Key(ObjectId id) { return (uint64_t(id.slot) << 32) | id.generation; }

// The collider, while it can still report: alive, enabled, on an active
// object that is not waiting for destruction.
Collider2D* Reporting(ObjectId id) {
    auto* c = dynamic_cast<Collider2D*>(Object::Find(id));
    if (!c || !c->isActiveAndEnabled() || EngineAccess::IsDestroyed(c->gameObject())) return nullptr;
    return c;
}

// OnTriggerEnter2D(other) to every enabled behaviour of self's object. A
// callback may disable either collider, destroy either object or add
// components, so everything is looked up again before each call.
void DeliverSide(ObjectId self, ObjectId other) {
    Collider2D* mine = Reporting(self);
    if (!mine || !Reporting(other)) return;
    std::vector<ObjectId> receivers;
    for (const auto& c : mine->gameObject()->components())
        if (dynamic_cast<Behaviour*>(c.get())) receivers.push_back(c->instanceId());
    for (ObjectId id : receivers) {
        if (!Reporting(self)) return;
        Collider2D* theirs = Reporting(other);
        if (!theirs) return;
        auto* b = dynamic_cast<Behaviour*>(Object::Find(id));
        if (b && b->isActiveAndEnabled()) b->OnTriggerEnter2D(*theirs);
    }
}
}  // namespace

void DeliverTriggerPairs(const std::vector<TriggerPair>& pairs) {
    std::set<std::pair<uint64_t, uint64_t>> seen;
    for (const TriggerPair& p : pairs) {
        const uint64_t a = Key(p.a);
        const uint64_t b = Key(p.b);
        if (!seen.insert(a < b ? std::pair{a, b} : std::pair{b, a}).second) continue;
        DeliverSide(p.a, p.b);
        DeliverSide(p.b, p.a);
    }
}
