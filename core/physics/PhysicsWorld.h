#pragma once
// The Box2D world behind RigidBody and BoxCollider (core internal: game
// code uses Physics.h). Box2D is included only by the physics sources.

#include <memory>
#include <vector>

#include "core/physics/Physics.h"

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();

    /// Brings bodies in line with objects moved through the scene graph,
    /// steps the world by `dt` and writes dynamic bodies back to their objects.
    void Step(float dt);
    /// Delivers the trigger contacts queued during the last step to
    /// OnTriggerContact of the behaviours on both objects.
    void DeliverTriggers();

    /// Gravity of this world; (0, -9.81) when made.
    Vector2 gravity() const;
    /// Sets the gravity of this world (Physics::SetGravity lands here).
    void SetGravity(Vector2 g);

    // Called by the components when they are enabled, disabled or destroyed.
    void Add(RigidBody* body);
    void Remove(RigidBody* body);
    void Add(Collider* collider);
    void Remove(Collider* collider);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
