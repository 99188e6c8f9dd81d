#include "arena/AnimalController.h"

#include "arena/TargetController.h"
#include "core/GameTags.h"

void AnimalController::Update() {
    if (inShield == lastShieldStatus) return;
    if (collider2D) collider2D->SetEnabled(!inShield);
    lastShieldStatus = inShield;
}

void AnimalController::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject()->CompareTag(GameTags::arrowTag)) return;
    Destroy(other.gameObject());
    if (targetController) targetController->BirdKilled(gameObject());
}
