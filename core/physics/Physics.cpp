#include "core/physics/Physics.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "core/Engine.h"
#include "core/physics/PhysicsBox2D.h"
#include "core/physics/PhysicsWorld.h"
#include "core/time/GameTime.h"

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

Vector2 RigidBody::localMassCentre() const {
    if (body_ && AsBody(body_)->GetType() == b2_dynamicBody) {
        const b2Vec2 c = AsBody(body_)->GetLocalCenter();
        return {c.x, c.y};
    }
    // Box2D keeps no centre for other bodies; it takes the area-weighted one
    // of the boxes, all of one density, when the body turns dynamic.
    const Vector2 scale = transform()->worldScale().xy();
    float area = 0.f;
    Vector2 sum{0.f, 0.f};
    for (const BoxCollider* box : sceneObject()->FindAll<BoxCollider>()) {
        const float a = std::fabs(box->size.x * scale.x * box->size.y * scale.y);
        sum = {sum.x + a * box->offset.x * scale.x, sum.y + a * box->offset.y * scale.y};
        area += a;
    }
    return area > 0.f ? sum * (1.f / area) : Vector2{0.f, 0.f};
}

// --- Physics ------------------------------------------------------------

Vector2 Physics::gravity() {
    if (Engine::exists()) return Engine::current().physics().gravity();
    return {0.f, -9.81f};
}

void Physics::SetGravity(Vector2 g) {
    if (Engine::exists()) Engine::current().physics().SetGravity(g);
}

std::vector<Physics::FlightStep> Physics::PredictFlight(Vector2 start, Vector2 force, float mass, float gravityScale,
                                                        int steps) {
    assert(steps >= 0 && "a flight has no negative number of steps");
    // Box2D's island step for a body without damping or contacts: velocity
    // from gravity and force, then the position, each move capped.
    const float h = GameTime::physicsStep();
    const Vector2 g = gravity() * gravityScale;
    const float invMass = 1.f / std::max(mass, kMinMass);
    std::vector<FlightStep> out;
    out.reserve(size_t(steps));
    Vector2 p = start, v{0.f, 0.f};
    for (int i = 0; i < steps; ++i) {
        const Vector2 f = i == 0 ? force * invMass : Vector2{0.f, 0.f};
        v = {v.x + h * (g.x + f.x), v.y + h * (g.y + f.y)};
        Vector2 move{v.x * h, v.y * h};
        const float length2 = move.x * move.x + move.y * move.y;
        if (length2 > b2_maxTranslationSquared) {
            const float ratio = b2_maxTranslation / std::sqrt(length2);
            v = v * ratio;
            move = move * ratio;
        }
        p = {p.x + move.x, p.y + move.y};
        out.push_back({p, v});
    }
    return out;
}
