#include "arena/TargetController.h"

#include "arena/PowerFollow.h"
#include "audio/AudioManager.h"
#include "core/objects/GameTags.h"
#include "core/physics/Physics.h"
#include "play/GameController.h"
#include "play/HitFeedback.h"
#include "shooting/ArrowController.h"

int TargetController::RingGold(float y) {
    // Strict bounds: a head exactly on a ring's edge scores nothing.
    const float a = y < 0.f ? -y : y;
    if (a < 0.18f) return 10;
    if (a > 0.18f && a < 0.37f) return 8;
    if (a > 0.37f && a < 0.57f) return 6;
    if (a > 0.57f && a < 0.73f) return 4;
    return 0;
}

void TargetController::OnFirstTick() { animator = ParentAnimator(*this); }

void TargetController::OnTick() {
    FollowSpeedFlags(animator.get(), inSlowMotion, lastSlowStatus, inFreeze, lastFreezStatus);
    if (inShield != lastShieldStatus) {
        for (const Ref<SceneObject>& shield : targetShileds) shield->SetActive(inShield);
        lastShieldStatus = inShield;
    }
}

void TargetController::OnTriggerContact(Collider& other) {
    SceneObject* arrow = other.sceneObject();
    if (!arrow->HasTag(GameTags::arrowTag)) return;
    if (AudioManager::instance) AudioManager::instance->PlayTargetImpactEffet();
    ArrowController* controller = arrow->Find<ArrowController>();
    if (!controller) return;
    SceneObject& head = *controller->head;
    head.transform()->SetParent(transform(), true);
    arrow->transform()->SetParent(transform(), true);
    // The arrow finds its body and collider at its first tick, which a fresh arrow may not have had yet.
    if (RigidBody* body = controller->mRigidbody2D.get()) {
        body->SetVelocity({0.f, 0.f});
        body->SetBodyType(BodyType::Static);
    }
    if (controller->collider2D) controller->collider2D->SetEnabled(false);
    Destroy(arrow, 0.2f);
    const Vector2 local = head.transform()->localPosition().xy();
    TargetHit(local);
    if (HitFeedback* feedback = HitFeedback::instance.get()) feedback->Hit(*this, RingGold(local.y), head.transform()->position());
}

void TargetController::TargetHit(Vector2 hitPos) {
    const int gold = RingGold(hitPos.y);
    if (gold == 10) GameController::instance->centerShoot += 1;
    GameController::instance->goldEarned += gold;
}

void TargetController::BirdKilled(SceneObject* animal) {
    animalKilled = animal;
    GameController::instance->GameOver(this, false);
}

void TargetController::BirdKillEffect() {
    SceneObject* bird = animalKilled.get();
    // The bird is destroyed only at the end of the frame: a second call in the
    // same frame must not show the effect again.
    if (!bird || bird == removedBird.get()) return;
    removedBird = bird;
    Copy(*birdKillEffect, bird->transform()->position(), Quaternion::identity(), transform());
    Destroy(bird);
}
