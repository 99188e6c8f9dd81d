/*
 * Each physics step in play tests the goal and the clock, and CheckGameAndEnd decides between loss
 * and win; GameController also calls it when the arrows run out. A win passes through FinishGame,
 * which rates it, adds the bonus, saves and then calls GameFinished.
 */
#include "play/LevelController.h"

#include "play/GameController.h"
#include "play/GameMaster.h"

int LevelController::TimePercentage(int timeLeft, int timeLimit) {
    // An authored limit below 1 would divide by zero; such a level rates as 0.
    if (timeLimit < 1) return 0;
    // With 40 of 60 seconds left, 33.3 percent is used, cut to 33: three stars.
    const double used = 100.0 - (double(timeLeft) / double(timeLimit)) * 100.0;
    return int(used);
}

int LevelController::StarsFor(int percentage) {
    if (percentage >= 1 && percentage <= 50) return 3;
    if (percentage >= 51 && percentage <= 80) return 2;
    if (percentage >= 81 && percentage <= 100) return 1;
    return 0;
}

double LevelController::BonusFactorFor(int percentage) {
    switch (StarsFor(percentage)) {
        case 3: return 0.3;
        case 2: return 0.2;
        case 1: return 0.1;
        default: return 0.0;
    }
}

void LevelController::OnCreate() { instance = this; }

void LevelController::OnPhysicsStep() {
    if (!GameController::IsPlaying()) return;
    const GameController& game = *GameController::instance;
    if (game.centerShoot >= minCenter || game.timeLeft <= 0) CheckGameAndEnd(false);
}

void LevelController::CheckGameAndEnd(bool arrowFinished) {
    GameController* game = GameController::instance.get();
    if (!game) return;
    // Time at 0 loses even when the goal is reached.
    if (game->centerShoot < minCenter || game->timeLeft <= 0) {
        game->GameOver(nullptr, arrowFinished);
        return;
    }
    FinishGame();
}

void LevelController::FinishGame() {
    GameController& game = *GameController::instance;
    // Must precede SaveProgress, which stores stars and unlock only in this state.
    GameController::SetState(GameController::GState::FINISHED);
    timePercentage = TimePercentage(game.timeLeft, timeLimit);
    if (const int stars = StarsFor(timePercentage); stars > 0) starsNumber = stars;
    const double percentageBonus = double(game.goldEarned) * BonusFactorFor(timePercentage);
    const int arrowBonus = GameMaster::instance ? GameMaster::instance->currentBow.bowPower.arrowBonus : 0;
    // 47 gold at factor 0.3 with an arrow bonus of 5 gives 19.1, cut to 19.
    goldBonus = int(percentageBonus + double(arrowBonus));
    game.goldEarned += goldBonus;
    if (GameMaster::instance) GameMaster::instance->SaveProgress();
    game.GameFinished();
}
