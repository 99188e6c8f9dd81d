#include "arena/BShController.h"

void BShController::Start() {
    Transform* parent = transform()->parent();
    animator = parent ? parent->gameObject()->GetComponent<Animator>() : nullptr;
}

void BShController::Update() {
    // Each speed is written only when its own flag changes: the last change wins.
    if (inSlowMotion != lastSlowStatus) {
        if (animator) animator->speed = inSlowMotion ? 0.5f : 1.f;
        lastSlowStatus = inSlowMotion;
    }
    if (inFreeze != lastFreezStatus) {
        if (animator) animator->speed = inFreeze ? 0.f : 1.f;
        lastFreezStatus = inFreeze;
    }
}
