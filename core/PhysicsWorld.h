#pragma once
// The Box2D world behind Rigidbody2D and BoxCollider2D (core internal: game
// code uses Physics2D.h). Box2D is included only by the physics sources.

#include <memory>
#include <vector>

#include "core/Physics2D.h"

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();

    /// Brings bodies in line with objects moved through the scene graph,
    /// steps the world by `dt` and writes dynamic bodies back to their objects.
    void Step(float dt);
    /// Delivers the trigger contacts queued during the last step to
    /// OnTriggerEnter2D of the behaviours on both objects.
    void DeliverTriggers();

    /// Gravity of this world; (0, -9.81) when made.
    Vector2 gravity() const;
    /// Sets the gravity of this world (Physics2D::SetGravity lands here).
    void SetGravity(Vector2 g);

    // Called by the components when they are enabled, disabled or destroyed.
    void Add(Rigidbody2D* body);
    void Remove(Rigidbody2D* body);
    void Add(Collider2D* collider);
    void Remove(Collider2D* collider);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
