/*
 * Writes only the score fields; the win itself follows when LevelController's next physics step
 * finds the goal reached with time left.
 */
#include "play/DebugWinner.h"

#include "core/time/GameTime.h"
#include "play/GameController.h"
#include "play/LevelController.h"

void DebugWinner::OnTick() {
    if (done || !GameController::IsPlaying() || !LevelController::instance) return;
    played += GameTime::frameDelta();
    if (played < afterSeconds) return;
    GameController::instance->goldEarned += gold;
    GameController::instance->centerShoot = LevelController::instance->minCenter;
    done = true;
}
