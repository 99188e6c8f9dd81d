#pragma once
// Delivery of queued trigger contacts (physics internal).

#include <vector>

#include "core/objects/Object.h"

/// Two colliders whose fixtures began to touch, at least one a sensor.
struct TriggerPair {
    ObjectId a;
    ObjectId b;
};

/// Calls OnTriggerContact on the behaviours of both objects of every pair,
/// once per pair, skipping colliders disabled or objects destroyed meanwhile.
void DeliverTriggerPairs(const std::vector<TriggerPair>& pairs);
