/*
 * Runs the Box2D world and keeps it in line with the scene graph in both directions. Components
 * register through Add and Remove; Step then pulls moved transforms and changed colliders into
 * Box2D, applies the forces and turns stored on the bodies, advances the simulation and writes
 * results back. Transform versions tell scene graph moves from the world's own write-backs. Sensor
 * contacts are just queued during the step, so DeliverTriggers must follow it for behaviours to
 * hear of them.
 */
#include "core/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

#include "core/physics/PhysicsBox2D.h"
#include "core/physics/PhysicsTriggers.h"

using namespace physics_detail;

namespace {
// A box scaled to nothing (an animation shrinking an object) would have no
// area, which Box2D's mass computation asserts on.
constexpr float kMinHalfExtent = 0.001f;
// Box2D clamps a turn of more than a quarter per step; larger TurnTo
// turns are set directly.
constexpr float kMaxSmoothTurn = 0.49f * b2_pi;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

Vector2 Abs(Vector2 v) { return {std::fabs(v.x), std::fabs(v.y)}; }

// Queues the begins of contacts in which a sensor takes part; the world is
// locked here, so nothing else may happen.
class TriggerListener final : public b2ContactListener {
public:
    explicit TriggerListener(std::vector<TriggerPair>& queue) : queue_(queue) {}
    void BeginContact(b2Contact* contact) override {
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        if (!a->IsSensor() && !b->IsSensor()) return;
        auto* ca = reinterpret_cast<Collider*>(a->GetUserData().pointer);
        auto* cb = reinterpret_cast<Collider*>(b->GetUserData().pointer);
        // Ids are queued, not pointers, because either collider may be destroyed before the queue
        // is delivered.
        if (ca && cb) queue_.push_back({ca->id(), cb->id()});
    }

private:
    std::vector<TriggerPair>& queue_;
};
}  // namespace

struct PhysicsWorld::Impl {
    b2World world{b2Vec2(0.f, -9.81f)};
    std::vector<TriggerPair> pending;
    TriggerListener listener{pending};
    std::vector<RigidBody*> bodies;
    std::vector<Collider*> colliders;
    struct Turned {
        b2Body* body;
        float angularVelocity;
    };
    std::vector<Turned> turned;  // bodies turned by TurnTo in this step

    Impl() {
        world.SetContactListener(&listener);
        // Sleeping bodies miss contacts with bodies moved onto them by the
        // scene graph; the game has few bodies, so none sleeps.
        world.SetAllowSleeping(false);
    }

    // Looks on the collider's own object and not on its parents, so a collider on a child object
    // gets nullptr here and ends up on a static body.
    RigidBody* BodyOf(const Collider* c) const {
        for (RigidBody* rb : bodies)
            if (rb->sceneObject() == c->sceneObject()) return rb;
        return nullptr;
    }
    void PlaceFromTransform(RigidBody* rb);
    void SyncBody(RigidBody* rb);
    void SyncCollider(Collider* c);
    void BuildFixture(Collider* c, BoxCollider* box);
    void DropFixture(Collider* c);
    void ApplyPending(RigidBody* rb, float dt);
    void WriteBack(RigidBody* rb);
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Components may outlive the world (engine teardown order); they must not
    // reach back into it.
    for (RigidBody* rb : impl_->bodies) {
        rb->body_ = nullptr;
        rb->world_ = nullptr;
    }
    for (Collider* c : impl_->colliders) {
        c->fixture_ = nullptr;
        c->ownBody_ = nullptr;
        c->world_ = nullptr;
    }
}

Vector2 PhysicsWorld::gravity() const {
    const b2Vec2 g = impl_->world.GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vector2 g) { impl_->world.SetGravity({g.x, g.y}); }

// --- registration ---------------------------------------------------------

void PhysicsWorld::Add(RigidBody* rb) {
    if (rb->world_) return;
    Impl& w = *impl_;
    b2BodyDef def;
    def.type = ToBox2D(rb->type_);
    def.gravityScale = rb->gravityScale_;
    def.fixedRotation = rb->freezeRotation;
    def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
    if (rb->hasPendingVelocity_) def.linearVelocity = {rb->pendingVelocity_.x, rb->pendingVelocity_.y};
    if (rb->hasPendingAngularVelocity_) def.angularVelocity = rb->pendingAngularVelocity_ * math::radiansPerDegree;
    rb->hasPendingVelocity_ = false;
    rb->hasPendingAngularVelocity_ = false;
    rb->body_ = w.world.CreateBody(&def);
    rb->world_ = this;
    w.PlaceFromTransform(rb);
    rb->ApplyMass();
    w.bodies.push_back(rb);
    // Colliders of this object standing on their own static bodies move onto
    // this one at the next step.
    for (Collider* c : w.colliders)
        if (c->sceneObject() == rb->sceneObject()) c->dirty_ = true;
}

void PhysicsWorld::Remove(RigidBody* rb) {
    if (rb->world_ != this) return;
    Impl& w = *impl_;
    std::erase(w.bodies, rb);
    // Their fixtures go with the body; they are rebuilt on static bodies of
    // their own at the next step (not here: this may run in a destructor).
    for (Collider* c : w.colliders) {
        // DestroyBody frees the fixtures on the body, so pointers to them are dropped first; a
        // collider with an ownBody_ keeps its fixture, which stands elsewhere.
        if (c->fixture_ && !c->ownBody_ && AsFixture(c->fixture_)->GetBody() == rb->body_) {
            c->fixture_ = nullptr;
            c->dirty_ = true;
        }
    }
    w.world.DestroyBody(AsBody(rb->body_));
    rb->body_ = nullptr;
    rb->world_ = nullptr;
    rb->pendingForce_ = {};
    rb->hasPendingRotation_ = false;
}

void PhysicsWorld::Add(Collider* collider) {
    if (collider->world_) return;
    collider->world_ = this;
    collider->dirty_ = true;
    impl_->colliders.push_back(collider);
    impl_->SyncCollider(collider);
}

void PhysicsWorld::Remove(Collider* collider) {
    if (collider->world_ != this) return;
    Impl& w = *impl_;
    std::erase(w.colliders, collider);
    // The fixture goes before its static body: DropFixture still reads the body it stands on, and
    // destroying that first would leave fixture_ dangling.
    w.DropFixture(collider);
    if (collider->ownBody_) w.world.DestroyBody(AsBody(collider->ownBody_));
    collider->ownBody_ = nullptr;
    collider->world_ = nullptr;
}

// --- placement and fixtures -----------------------------------------------

void PhysicsWorld::Impl::PlaceFromTransform(RigidBody* rb) {
    Transform* t = rb->transform();
    const Vector3 p = t->position();
    b2Body* body = AsBody(rb->body_);
    // SetTransform leaves the velocities alone, so a moving body goes on moving from its new
    // place.
    body->SetTransform({p.x, p.y}, t->rotation().angleZ() * math::radiansPerDegree);
    body->SetAwake(true);
    rb->z_ = p.z;
    rb->syncedVersion_ = t->worldVersion();
}

void PhysicsWorld::Impl::SyncBody(RigidBody* rb) {
    b2Body* body = AsBody(rb->body_);
    // freezeRotation is a public field without a setter, so changes are found by comparing.
    // SetFixedRotation also zeroes the spin, so it has to come before ApplyPending sets one for a
    // turn.
    if (body->IsFixedRotation() != rb->freezeRotation) {
        body->SetFixedRotation(rb->freezeRotation);
        rb->ApplyMass();
    }
    if (rb->transform()->worldVersion() != rb->syncedVersion_) PlaceFromTransform(rb);
}

void PhysicsWorld::Impl::SyncCollider(Collider* c) {
    auto* box = dynamic_cast<BoxCollider*>(c);
    assert(box && "only box colliders exist");
    Transform* t = c->transform();
    const uint64_t version = t->worldVersion();
    // size and offset are public and may be written without setting dirty_, so they are compared
    // with the values the fixture was built from.
    bool rebuild = c->dirty_ || !c->fixture_ || box->size != c->builtSize_ ||
                   box->offset != c->builtOffset_;
    if (version != c->builtVersion_) {
        // A move or turn alone needs no new fixture, since the shape is in body coordinates; a
        // changed world scale alters the box itself.
        if (t->worldScale().xy() != c->builtScale_) rebuild = true;
        if (c->ownBody_) {
            const Vector3 p = t->position();
            AsBody(c->ownBody_)->SetTransform({p.x, p.y}, t->rotation().angleZ() * math::radiansPerDegree);
        }
        c->builtVersion_ = version;
    }
    if (rebuild) {
        DropFixture(c);
        BuildFixture(c, box);
    } else if (AsFixture(c->fixture_)->IsSensor() != c->isTrigger) {
        AsFixture(c->fixture_)->SetSensor(c->isTrigger);
    }
}

void PhysicsWorld::Impl::BuildFixture(Collider* c, BoxCollider* box) {
    Transform* t = c->transform();
    b2Body* host = nullptr;
    // A RigidBody on the object takes over from the collider's own static body. SyncCollider has
    // already dropped the old fixture, so destroying that body leaves no stale pointer.
    if (RigidBody* rb = BodyOf(c)) {
        host = AsBody(rb->body_);
        if (c->ownBody_) world.DestroyBody(AsBody(c->ownBody_));
        c->ownBody_ = nullptr;
    } else {
        if (!c->ownBody_) {
            b2BodyDef def;
            def.type = b2_staticBody;
            const Vector3 p = t->position();
            def.position = {p.x, p.y};
            def.angle = t->rotation().angleZ() * math::radiansPerDegree;
            c->ownBody_ = world.CreateBody(&def);
        }
        host = AsBody(c->ownBody_);
    }
    const Vector2 scale = t->worldScale().xy();
    // A mirrored object has a negative scale: half extents must be positive, while the offset
    // keeps its sign. With size 2, offset 1 and scale -0.5 on x, the half extent is 0.5 and the
    // centre lies at -0.5.
    const Vector2 extent = Abs({box->size.x * scale.x, box->size.y * scale.y});
    b2PolygonShape shape;
    shape.SetAsBox(std::max(extent.x * 0.5f, kMinHalfExtent), std::max(extent.y * 0.5f, kMinHalfExtent),
                   {box->offset.x * scale.x, box->offset.y * scale.y}, 0.f);
    b2FixtureDef def;
    def.shape = &shape;
    def.isSensor = c->isTrigger;
    // Provisional on a RigidBody, where ApplyMass below sets the density that makes up its mass; a
    // static body has no use for it.
    def.density = 1.f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(c);
    c->fixture_ = host->CreateFixture(&def);
    c->builtSize_ = box->size;
    c->builtOffset_ = box->offset;
    c->builtScale_ = scale;
    c->builtVersion_ = t->worldVersion();
    c->dirty_ = false;
    if (auto* rb = reinterpret_cast<RigidBody*>(host->GetUserData().pointer)) rb->ApplyMass();
}

void PhysicsWorld::Impl::DropFixture(Collider* c) {
    if (!c->fixture_) return;
    b2Fixture* f = AsFixture(c->fixture_);
    // The body is fetched before DestroyFixture frees f, as its mass has to be spread again over
    // the fixtures that remain.
    b2Body* body = f->GetBody();
    body->DestroyFixture(f);
    c->fixture_ = nullptr;
    if (auto* rb = reinterpret_cast<RigidBody*>(body->GetUserData().pointer)) rb->ApplyMass();
}

// --- the step -------------------------------------------------------------

void PhysicsWorld::Impl::ApplyPending(RigidBody* rb, float dt) {
    b2Body* body = AsBody(rb->body_);
    if (rb->pendingForce_ != Vector2{}) {
        body->ApplyForceToCenter({rb->pendingForce_.x, rb->pendingForce_.y}, true);
        rb->pendingForce_ = {};
    }
    if (!rb->hasPendingRotation_) return;
    rb->hasPendingRotation_ = false;
    const float angle = body->GetAngle();
    // The remainder picks the shorter way round: from 10 to 350 degrees the difference of 340
    // becomes -20, and the body ends at -10, the same direction.
    const float turn = std::remainder(rb->pendingRotation_ * math::radiansPerDegree - angle, 2.f * b2_pi);
    // A static body has no motion to carry the turn, a zero dt cannot be divided by, and a large
    // turn would be clamped, so these jump to the angle at once.
    if (body->GetType() == b2_staticBody || dt <= 0.f || std::fabs(turn) > kMaxSmoothTurn) {
        body->SetTransform(body->GetPosition(), angle + turn);
        return;
    }
    // Turning through the angular velocity reaches the angle at the end of
    // the step, like a motor; the old spin is given back afterwards.
    turned.push_back({body, body->GetAngularVelocity()});
    body->SetAngularVelocity(turn / dt);
}

void PhysicsWorld::Impl::WriteBack(RigidBody* rb) {
    b2Body* body = AsBody(rb->body_);
    // Static bodies and kinematic ones at rest were not moved by the step, so their objects stay
    // under the scene graph's control.
    if (body->GetType() == b2_staticBody) return;
    if (body->GetType() == b2_kinematicBody && body->GetLinearVelocity() == b2Vec2_zero &&
        body->GetAngularVelocity() == 0.f)
        return;
    const b2Vec2 p = body->GetPosition();
    Transform* t = rb->transform();
    t->SetPositionAndRotation({p.x, p.y, rb->z_}, Quaternion::AngleZ(body->GetAngle() * math::degreesPerRadian));
    // Taking the version after the write keeps the next SyncBody from mistaking it for a scene
    // graph move and placing the body again.
    rb->syncedVersion_ = t->worldVersion();
}

void PhysicsWorld::Step(float dt) {
    Impl& w = *impl_;
    // Order matters: bodies take their scene placement before turns are measured from their angle,
    // and colliders are rebuilt before the step, so it runs with current shapes and masses.
    for (RigidBody* rb : w.bodies) w.SyncBody(rb);
    for (Collider* c : w.colliders) w.SyncCollider(c);
    // Entries from the last step may point to bodies destroyed since.
    w.turned.clear();
    for (RigidBody* rb : w.bodies) w.ApplyPending(rb, dt);
    w.world.Step(dt, kVelocityIterations, kPositionIterations);
    // Written back before the spin is restored, so a kinematic body turned
    // by TurnTo still counts as moving.
    for (RigidBody* rb : w.bodies) w.WriteBack(rb);
    for (const Impl::Turned& t : w.turned) t.body->SetAngularVelocity(t.angularVelocity);
}

void PhysicsWorld::DeliverTriggers() {
    std::vector<TriggerPair> pairs;
    // Swapping empties the queue before any callback runs, so no queued entry is handed over
    // twice.
    pairs.swap(impl_->pending);
    DeliverTriggerPairs(pairs);
}
