/*
 * Carries an arrow from the bow through flight to impact. ReleaseArrow detaches it and makes its
 * body dynamic, OnLateTick keeps it pointing along its velocity, and OnTriggerContact decides by
 * the other object's tag whether it is destroyed, stuck or let through. Stick makes the body
 * kinematic again, which also ends the turning in OnLateTick.
 */
#include "shooting/ArrowController.h"

#include <cmath>

#include "audio/AudioManager.h"
#include "core/objects/GameTags.h"
#include "core/render/Render.h"
#include "play/HitFeedback.h"

void ArrowController::OnCreate() {
    currentArrow = this;
}

void ArrowController::OnFirstTick() {
    inGhostMode = false;
    FindBody();
}

void ArrowController::FindBody() {
    mRigidbody2D = Find<RigidBody>();
    collider2D = Find<BoxCollider>();
}

void ArrowController::ReleaseArrow(float startForce) {
    // A shot that arrives before the first frame tick still flies.
    if (!mRigidbody2D) FindBody();
    transform()->SetParent(nullptr, true);
    mRigidbody2D->SetBodyType(BodyType::Dynamic);
    mRigidbody2D->AddLocalForce({startForce, 0.f});
    isArrowReleased = true;
}

void ArrowController::OnTick() {
    // ghostActivated lets the fade happen once; otherwise alpha would halve on each tick, 1 to 0.5
    // to 0.25.
    if (!inGhostMode || ghostActivated) return;
    if (auto* sprite = Find<SpriteRenderer>()) sprite->color.a *= 0.5f;
    ghostActivated = true;
}

void ArrowController::OnLateTick() {
    if (!isArrowReleased || !mRigidbody2D || mRigidbody2D->isKinematic()) return;
    const Vector2 v = mRigidbody2D->velocity();
    // Below a speed of 0.00001 the direction means nothing, so the last angle stays.
    if (v.x * v.x + v.y * v.y < 1e-10f) return;
    mRigidbody2D->TurnTo(std::atan2(v.y, v.x) * 57.29578f);
}

void ArrowController::OnTriggerContact(Collider& other) {
    SceneObject& otherObject = *other.sceneObject();
    // Contact with an object of the arrow's own tag is dropped before triggerEntered is set.
    if (otherObject.HasTag(sceneObject()->tag)) return;
    triggerEntered = true;
    if (otherObject.HasTag(GameTags::cCleanerTag)) {
        if (HitFeedback* feedback = HitFeedback::instance.get()) feedback->WallMiss();
        Destroy(sceneObject());
        return;
    }
    const bool stopsEvenGhosts = otherObject.HasTag(GameTags::targetsShieldTag);
    const bool stopsNormal =
        otherObject.HasTag(GameTags::blockerTag) || otherObject.HasTag(GameTags::shieldTag);
    if (stopsEvenGhosts || (stopsNormal && !inGhostMode)) {
        Stick(otherObject);
    } else if (stopsNormal) {
        if (HitFeedback* feedback = HitFeedback::instance.get()) feedback->GhostPass(transform()->position());
    }
}

void ArrowController::Stick(SceneObject& into) {
    if (AudioManager::instance) AudioManager::instance->PlayTargetImpactEffet();
    // With its collider off, the stuck arrow makes no further contacts before the delayed Destroy.
    if (collider2D) collider2D->SetEnabled(false);
    if (mRigidbody2D) {
        mRigidbody2D->SetBodyType(BodyType::Kinematic);
        mRigidbody2D->SetVelocity({0.f, 0.f});
    }
    transform()->SetParent(into.transform(), true);
    Destroy(sceneObject(), 0.2f);
}
