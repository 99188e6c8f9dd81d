/*
 * Ends a one-shot effect by destroying its whole scene object, not just this behaviour.
 */
#include "arena/AnimController.h"

void AnimController::OnAnimFinished() {
    Destroy(sceneObject());
}
