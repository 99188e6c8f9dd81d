#include "shooting/ArrowController.h"

#include <cmath>

#include "audio/AudioManager.h"
#include "core/GameTags.h"
#include "core/Render.h"

void ArrowController::Awake() {
    currentArrow = this;
}

void ArrowController::Start() {
    inGhostMode = false;
    FindBody();
}

void ArrowController::FindBody() {
    mRigidbody2D = GetComponent<Rigidbody2D>();
    collider2D = GetComponent<BoxCollider2D>();
}

void ArrowController::ReleaseArrow(float startForce) {
    // A shot that arrives before the first frame tick still flies.
    if (!mRigidbody2D) FindBody();
    transform()->SetParent(nullptr, true);
    mRigidbody2D->SetBodyType(RigidbodyType2D::Dynamic);
    mRigidbody2D->AddRelativeForce({startForce, 0.f});
    isArrowReleased = true;
}

void ArrowController::Update() {
    if (!inGhostMode || ghostActivated) return;
    if (auto* sprite = GetComponent<SpriteRenderer>()) sprite->color.a *= 0.5f;
    ghostActivated = true;
}

void ArrowController::LateUpdate() {
    if (!isArrowReleased || !mRigidbody2D || mRigidbody2D->isKinematic()) return;
    const Vector2 v = mRigidbody2D->velocity();
    if (v.x * v.x + v.y * v.y < 1e-10f) return;
    mRigidbody2D->MoveRotation(std::atan2(v.y, v.x) * 57.29578f);
}

void ArrowController::OnTriggerEnter2D(Collider2D& other) {
    GameObject& otherObject = *other.gameObject();
    if (otherObject.CompareTag(gameObject()->tag)) return;
    triggerEntered = true;
    if (otherObject.CompareTag(GameTags::cCleanerTag)) {
        Destroy(gameObject());
        return;
    }
    const bool stopsEvenGhosts = otherObject.CompareTag(GameTags::targetsShieldTag);
    const bool stopsNormal =
        otherObject.CompareTag(GameTags::blockerTag) || otherObject.CompareTag(GameTags::shieldTag);
    if (stopsEvenGhosts || (stopsNormal && !inGhostMode)) Stick(otherObject);
}

void ArrowController::Stick(GameObject& into) {
    if (AudioManager::instance) AudioManager::instance->PlayTargetImpactEffet();
    if (collider2D) collider2D->SetEnabled(false);
    if (mRigidbody2D) {
        mRigidbody2D->SetBodyType(RigidbodyType2D::Kinematic);
        mRigidbody2D->SetVelocity({0.f, 0.f});
    }
    transform()->SetParent(into.transform(), true);
    Destroy(gameObject(), 0.2f);
}
