#include "play/DebugWinner.h"

#include "core/Time.h"
#include "play/GameController.h"
#include "play/LevelController.h"

void DebugWinner::Update() {
    if (done || !GameController::IsPlaying() || !LevelController::instance) return;
    played += Time::deltaTime();
    if (played < afterSeconds) return;
    GameController::instance->goldEarned += gold;
    GameController::instance->centerShoot = LevelController::instance->minCenter;
    done = true;
}
