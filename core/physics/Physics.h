#pragma once
// 2D physics on Box2D. Bodies of objects moved through the scene graph follow
// them before each step; dynamic bodies write their placement back after it.
// Trigger contacts (a trigger collider beginning to overlap another collider,
// at least one side on a dynamic body) are queued during the step and
// delivered after it to OnTriggerContact of the behaviours of both objects, so
// changing bodies or destroying objects inside the callback is safe.
// A collider without a RigidBody on its own object gets a static body.
// Units: metres = world units, kilograms, seconds; angles in degrees.

#include "core/objects/SceneObject.h"
#include "core/Math.h"

#include <vector>

class PhysicsWorld;

enum class BodyType { Dynamic, Kinematic, Static };

class RigidBody final : public Behaviour {
public:
    RigidBody() = default;
    RigidBody(const RigidBody& other);
    ~RigidBody() override;

    BodyType bodyType() const { return type_; }
    void SetBodyType(BodyType type);
    bool isKinematic() const { return type_ == BodyType::Kinematic; }

    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float s);
    /// Mass in kilograms (the body's fixtures get the density that gives it).
    float mass() const { return mass_; }
    void SetMass(float kg);
    /// Keeps the body from turning under contacts (TurnTo still turns it).
    bool freezeRotation = false;

    /// World position and angle (degrees) of the body.
    Vector2 position() const;
    float rotation() const;
    /// The centre of mass in the body's own axes (world units), about which
    /// it moves and turns once dynamic: from its boxes while it is not yet.
    Vector2 localMassCentre() const;

    /// Adds a force along the body's own axes, applied over the next physics
    /// step (ordinary force mode, not an impulse).
    void AddLocalForce(Vector2 force);
    /// Adds a force in world axes over the next physics step.
    void AddForce(Vector2 force);
    /// Turns the body to `degrees`, reached at the next physics step.
    void TurnTo(float degrees);

    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class PhysicsWorld;
    BodyType type_ = BodyType::Dynamic;
    float gravityScale_ = 1.f;
    float mass_ = 1.f;
    Vector2 pendingVelocity_{};
    bool hasPendingVelocity_ = false;
    float pendingAngularVelocity_ = 0.f;
    bool hasPendingAngularVelocity_ = false;
    Vector2 pendingForce_{};        // world axes, summed until the next step
    float pendingRotation_ = 0.f;
    bool hasPendingRotation_ = false;
    void* body_ = nullptr;          // b2Body*, owned by the world
    PhysicsWorld* world_ = nullptr; // the world this body is registered with
    uint64_t syncedVersion_ = 0;    // transform version the body was placed from
    float z_ = 0.f;                 // the object's world z, kept on write-back
    // Gives the body's fixtures the density that makes up mass_.
    void ApplyMass();
};

/// Base of colliders; only boxes exist.
class Collider : public Behaviour {
public:
    Collider() = default;
    Collider(const Collider& other);
    ~Collider() override;

    /// A trigger reports contacts and never collides.
    bool isTrigger = false;
    /// The body this collider belongs to (its own object's), or nullptr.
    RigidBody* attachedBody() const;

    void OnEnabled() override;
    void OnDisabled() override;

protected:
    friend class PhysicsWorld;
    void* fixture_ = nullptr;    // b2Fixture*
    void* ownBody_ = nullptr;    // b2Body* for a collider without a RigidBody
    uint64_t builtVersion_ = 0;  // transform version the fixture was built for
    bool dirty_ = true;
    PhysicsWorld* world_ = nullptr;  // the world this collider is registered with
    Vector2 builtSize_{};            // size, offset and world scale of the fixture
    Vector2 builtOffset_{};
    Vector2 builtScale_{};
};

class BoxCollider final : public Collider {
public:
    /// Size and offset in the object's local units (scaled by its world scale).
    Vector2 size{1.f, 1.f};
    Vector2 offset{0.f, 0.f};
    void SetSize(Vector2 s) { size = s; dirty_ = true; }
    void SetOffset(Vector2 o) { offset = o; dirty_ = true; }
};

class Physics {
public:
    /// Gravity in world units per second squared; (0, -9.81) by default.
    static Vector2 gravity();
    static void SetGravity(Vector2 g);

    /// One physics step of a predicted flight: where the body is after it
    /// and how fast it moves.
    struct FlightStep {
        Vector2 position;
        Vector2 velocity;
    };
    /// The next `steps` physics steps of the centre of mass of a free body of
    /// `mass` that starts at rest at `start` with `force` (world axes) on its
    /// first step, as the world integrates it, touching nothing: for aiming aids.
    static std::vector<FlightStep> PredictFlight(Vector2 start, Vector2 force, float mass, float gravityScale,
                                                 int steps);
};
