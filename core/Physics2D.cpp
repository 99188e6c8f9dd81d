/*
 * Ties rigid bodies, colliders and the gravity setting to the engine's Box2D world. Components
 * register with that world when enabled and leave it when disabled or destroyed, with world_
 * marking the registration. Settings are kept in the component, so they hold with or without a
 * body, and go on to Box2D when body_ is set. Velocities set without a body wait in pending
 * fields, while forces and target rotations are queued there in either case. Angles are degrees
 * here and radians in Box2D.
 */
#include "core/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "core/Engine.h"
#include "core/PhysicsBox2D.h"
#include "core/PhysicsWorld.h"

using namespace physics_detail;

namespace {
// Box2D rejects a density of zero or less; editor data may hold one.
constexpr float kMinMass = 1e-4f;
}  // namespace

// --- Rigidbody2D ----------------------------------------------------------

// A copy takes the settings, never the Box2D body of the original.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : Behaviour(other),
      freezeRotation(other.freezeRotation),
      type_(other.type_),
      gravityScale_(other.gravityScale_),
      mass_(other.mass_) {}

Rigidbody2D::~Rigidbody2D() {
    if (world_) world_->Remove(this);
}

// A set world_ counts as already registered, which prevents a second Add; with no engine the
// component stays unregistered.
void Rigidbody2D::OnEnable() {
    if (!world_ && Engine::exists()) Engine::current().physics().Add(this);
}

void Rigidbody2D::OnDisable() {
    if (world_) world_->Remove(this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    // Recorded before the body check, so a type chosen while there is no body is kept.
    type_ = type;
    if (!body_) return;
    AsBody(body_)->SetType(ToBox2D(type));
    // SetType recomputes the mass from the fixtures' densities.
    ApplyMass();
}

Vector2 Rigidbody2D::velocity() const {
    if (body_) {
        const b2Vec2 v = AsBody(body_)->GetLinearVelocity();
        return {v.x, v.y};
    }
    return hasPendingVelocity_ ? pendingVelocity_ : Vector2{};
}

void Rigidbody2D::SetVelocity(Vector2 v) {
    if (body_) {
        AsBody(body_)->SetLinearVelocity({v.x, v.y});
        return;
    }
    pendingVelocity_ = v;
    hasPendingVelocity_ = true;
}

float Rigidbody2D::angularVelocity() const {
    if (body_) return AsBody(body_)->GetAngularVelocity() * Mathf::Rad2Deg;
    return hasPendingAngularVelocity_ ? pendingAngularVelocity_ : 0.f;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (body_) {
        // Box2D takes radians: 180 degrees per second goes in as about 3.14.
        AsBody(body_)->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
        return;
    }
    pendingAngularVelocity_ = degreesPerSecond;
    hasPendingAngularVelocity_ = true;
}

void Rigidbody2D::SetGravityScale(float s) {
    gravityScale_ = s;
    if (body_) AsBody(body_)->SetGravityScale(s);
}

void Rigidbody2D::SetMass(float kg) {
    // Zero and negative masses become 0.0001, so the density worked out in ApplyMass stays above
    // zero.
    mass_ = std::max(kg, kMinMass);
    ApplyMass();
}

Vector2 Rigidbody2D::position() const {
    if (body_) {
        const b2Vec2 p = AsBody(body_)->GetPosition();
        return {p.x, p.y};
    }
    return transform()->position().xy();
}

float Rigidbody2D::rotation() const {
    if (body_) return AsBody(body_)->GetAngle() * Mathf::Rad2Deg;
    return transform()->rotation().angleZ();
}

void Rigidbody2D::AddRelativeForce(Vector2 force) {
    // The transform holds the latest placement: an object turned by the scene
    // graph since the last step (an arrow on the bow) reaches its body only
    // at the next step.
    const float a = transform()->rotation().angleZ() * Mathf::Deg2Rad;
    const float c = std::cos(a);
    const float s = std::sin(a);
    // Turns the force from the object's axes to world axes: at 90 degrees, (1, 0) becomes (0, 1).
    AddForce({force.x * c - force.y * s, force.x * s + force.y * c});
}

// Forces add up: (1, 0) and then (0, 2) leave (1, 2) queued, whereas a second MoveRotation
// replaces the first.
void Rigidbody2D::AddForce(Vector2 force) { pendingForce_ = pendingForce_ + force; }

void Rigidbody2D::MoveRotation(float degrees) {
    pendingRotation_ = degrees;
    hasPendingRotation_ = true;
}

void Rigidbody2D::ApplyMass() {
    if (!body_) return;
    b2Body* body = AsBody(body_);
    float area = 0.f;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData unit;
        // At density 1 a shape's mass equals its area. Areas 2 and 1 with mass_ 6 give a density
        // of 2, so the fixtures weigh 4 and 2.
        f->GetShape()->ComputeMass(&unit, 1.f);
        area += unit.mass;
    }
    if (area > 0.f) {
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->SetDensity(mass_ / area);
        // SetDensity alone leaves the body's mass unchanged until this call.
        body->ResetMassData();
    } else if (body->GetType() == b2_dynamicBody) {
        // No fixtures: the inertia of a unit box of that mass.
        b2MassData data;
        data.mass = mass_;
        data.center.SetZero();
        data.I = mass_ / 6.f;
        body->SetMassData(&data);
    }
}

// --- Collider2D -----------------------------------------------------------

Collider2D::Collider2D(const Collider2D& other) : Behaviour(other), isTrigger(other.isTrigger) {}

Collider2D::~Collider2D() {
    if (world_) world_->Remove(this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return GetComponent<Rigidbody2D>(); }

void Collider2D::OnEnable() {
    if (!world_ && Engine::exists()) Engine::current().physics().Add(this);
}

void Collider2D::OnDisable() {
    if (world_) world_->Remove(this);
}

// --- Physics2D ------------------------------------------------------------

Vector2 Physics2D::gravity() {
    if (Engine::exists()) return Engine::current().physics().gravity();
    // The value a new world starts with. Without an engine SetGravity drops its argument, so this
    // stays the answer.
    return {0.f, -9.81f};
}

void Physics2D::SetGravity(Vector2 g) {
    if (Engine::exists()) Engine::current().physics().SetGravity(g);
}
