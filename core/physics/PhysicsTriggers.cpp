#include "core/physics/PhysicsTriggers.h"

#include <set>
#include <utility>

#include "core/EngineInternal.h"
#include "core/physics/Physics.h"

namespace {
uint64_t Key(ObjectId id) { return (uint64_t(id.slot) << 32) | id.generation; }

// The collider, while it can still report: alive, enabled, on an active
// object that is not waiting for destruction.
Collider* Reporting(ObjectId id) {
    auto* c = dynamic_cast<Collider*>(Object::Lookup(id));
    if (!c || !c->isRunning() || EngineAccess::IsDestroyed(c->sceneObject())) return nullptr;
    return c;
}

// OnTriggerContact(other) to every enabled behaviour of self's object. A
// callback may disable either collider, destroy either object or add
// components, so everything is looked up again before each call.
void DeliverSide(ObjectId self, ObjectId other) {
    Collider* mine = Reporting(self);
    if (!mine || !Reporting(other)) return;
    std::vector<ObjectId> receivers;
    for (const auto& c : mine->sceneObject()->components())
        if (dynamic_cast<Behaviour*>(c.get())) receivers.push_back(c->id());
    for (ObjectId id : receivers) {
        if (!Reporting(self)) return;
        Collider* theirs = Reporting(other);
        if (!theirs) return;
        auto* b = dynamic_cast<Behaviour*>(Object::Lookup(id));
        if (b && b->isRunning()) b->OnTriggerContact(*theirs);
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
