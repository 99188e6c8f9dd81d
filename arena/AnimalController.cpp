/*
 * Turns the bird's collider off while the shared shield flag is up, and passes an arrow's touch on
 * to the target.
 */
#include "arena/AnimalController.h"

#include "arena/TargetController.h"
#include "core/objects/GameTags.h"

void AnimalController::OnTick() {
    // The collider is set only when the flag changes.
    if (inShield == lastShieldStatus) return;
    collider2D->SetEnabled(!inShield);
    lastShieldStatus = inShield;
}

void AnimalController::OnTriggerContact(Collider& other) {
    if (!other.sceneObject()->HasTag(GameTags::arrowTag)) return;
    Destroy(other.sceneObject());
    targetController->BirdKilled(sceneObject());
}
