#include "arena/BShController.h"

#include "arena/PowerFollow.h"

void BShController::Start() { animator = ParentAnimator(*this); }

void BShController::Update() {
    FollowSpeedFlags(animator.get(), inSlowMotion, lastSlowStatus, inFreeze, lastFreezStatus);
}
