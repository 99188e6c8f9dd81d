#pragma once
// Conversions between the physics components and Box2D, for the physics
// sources only (they alone include Box2D).

#include <box2d/box2d.h>

#include "core/physics/Physics.h"

namespace physics_detail {
inline b2Body* AsBody(void* p) { return static_cast<b2Body*>(p); }
inline b2Fixture* AsFixture(void* p) { return static_cast<b2Fixture*>(p); }

inline b2BodyType ToBox2D(BodyType type) {
    switch (type) {
        case BodyType::Dynamic: return b2_dynamicBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
    }
    return b2_staticBody;
}
}  // namespace physics_detail
