#include "core/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "core/Engine.h"
#include "core/physics/PhysicsBox2D.h"
#include "core/physics/PhysicsWorld.h"

using namespace physics_detail;

namespace {
// Box2D rejects a density of zero or less; editor data may hold one.
constexpr float kMinMass = 1e-4f;
}  // namespace

// --- RigidBody ----------------------------------------------------------

// A copy takes the settings, never the Box2D body of the original.
RigidBody::RigidBody(const RigidBody& other)
    : Behaviour(other),
      freezeRotation(other.freezeRotation),
      type_(other.type_),
      gravityScale_(other.gravityScale_),
      mass_(other.mass_) {}

RigidBody::~RigidBody() {
    if (world_) world_->Remove(this);
}

void RigidBody::OnEnabled() {
    if (!world_ && Engine::exists()) Engine::current().physics().Add(this);
}

void RigidBody::OnDisabled() {
    if (world_) world_->Remove(this);
}

void RigidBody::SetBodyType(BodyType type) {
    type_ = type;
    if (!body_) return;
    AsBody(body_)->SetType(ToBox2D(type));
    // SetType recomputes the mass from the fixtures' densities.
    ApplyMass();
}

Vector2 RigidBody::velocity() const {
    if (body_) {
        const b2Vec2 v = AsBody(body_)->GetLinearVelocity();
        return {v.x, v.y};
    }
    return hasPendingVelocity_ ? pendingVelocity_ : Vector2{};
}

void RigidBody::SetVelocity(Vector2 v) {
    if (body_) {
        AsBody(body_)->SetLinearVelocity({v.x, v.y});
        return;
    }
    pendingVelocity_ = v;
    hasPendingVelocity_ = true;
}

float RigidBody::angularVelocity() const {
    if (body_) return AsBody(body_)->GetAngularVelocity() * math::degreesPerRadian;
    return hasPendingAngularVelocity_ ? pendingAngularVelocity_ : 0.f;
}

void RigidBody::SetAngularVelocity(float degreesPerSecond) {
    if (body_) {
        AsBody(body_)->SetAngularVelocity(degreesPerSecond * math::radiansPerDegree);
        return;
    }
    pendingAngularVelocity_ = degreesPerSecond;
    hasPendingAngularVelocity_ = true;
}

void RigidBody::SetGravityScale(float s) {
    gravityScale_ = s;
    if (body_) AsBody(body_)->SetGravityScale(s);
}

void RigidBody::SetMass(float kg) {
    mass_ = std::max(kg, kMinMass);
    ApplyMass();
}

Vector2 RigidBody::position() const {
    if (body_) {
        const b2Vec2 p = AsBody(body_)->GetPosition();
        return {p.x, p.y};
    }
    return transform()->position().xy();
}

float RigidBody::rotation() const {
    if (body_) return AsBody(body_)->GetAngle() * math::degreesPerRadian;
    return transform()->rotation().angleZ();
}

void RigidBody::AddLocalForce(Vector2 force) {
    // The transform holds the latest placement: an object turned by the scene
    // graph since the last step (an arrow on the bow) reaches its body only
    // at the next step.
    const float a = transform()->rotation().angleZ() * math::radiansPerDegree;
    const float c = std::cos(a);
    const float s = std::sin(a);
    AddForce({force.x * c - force.y * s, force.x * s + force.y * c});
}

void RigidBody::AddForce(Vector2 force) { pendingForce_ = pendingForce_ + force; }

void RigidBody::TurnTo(float degrees) {
    pendingRotation_ = degrees;
    hasPendingRotation_ = true;
}

void RigidBody::ApplyMass() {
    if (!body_) return;
    b2Body* body = AsBody(body_);
    float area = 0.f;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData unit;
        f->GetShape()->ComputeMass(&unit, 1.f);
        area += unit.mass;
    }
    if (area > 0.f) {
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->SetDensity(mass_ / area);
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

// --- Collider -----------------------------------------------------------

Collider::Collider(const Collider& other) : Behaviour(other), isTrigger(other.isTrigger) {}

Collider::~Collider() {
    if (world_) world_->Remove(this);
}

RigidBody* Collider::attachedBody() const { return Find<RigidBody>(); }

void Collider::OnEnabled() {
    if (!world_ && Engine::exists()) Engine::current().physics().Add(this);
}

void Collider::OnDisabled() {
    if (world_) world_->Remove(this);
}

// --- Physics ------------------------------------------------------------

Vector2 Physics::gravity() {
    if (Engine::exists()) return Engine::current().physics().gravity();
    return {0.f, -9.81f};
}

void Physics::SetGravity(Vector2 g) {
    if (Engine::exists()) Engine::current().physics().SetGravity(g);
}
