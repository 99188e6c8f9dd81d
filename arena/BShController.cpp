/*
 * Hands the shared power flags and this object's last-seen copies to FollowSpeedFlags every tick.
 */
#include "arena/BShController.h"

#include "arena/PowerFollow.h"

void BShController::OnFirstTick() { animator = ParentAnimator(*this); }

void BShController::OnTick() {
    FollowSpeedFlags(animator.get(), inSlowMotion, lastSlowStatus, inFreeze, lastFreezStatus);
}
