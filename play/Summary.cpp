/*
 * Builds a JSON snapshot of the running level from the game and level controllers and the saved
 * data. Both controllers must be live; with either gone the caller gets an empty object, not a
 * partial one.
 */
#include "play/Summary.h"

#include "data/DataManager.h"
#include "data/SavedPowers.h"
#include "play/GameController.h"
#include "play/LevelController.h"

nlohmann::json LevelSummary() {
    GameController* game = GameController::instance.get();
    LevelController* level = LevelController::instance.get();
    if (!game || !level) return nlohmann::json::object();
    nlohmann::json out;
    out["state"] = GameController::StateName(game->state());
    out["timeLeft"] = game->timeLeft;
    out["arrowsLeft"] = game->arrowsRemaining();
    out["goldEarned"] = game->goldEarned;
    out["centerShoot"] = game->centerShoot;
    out["minCenter"] = level->minCenter;
    out["storedGold"] = DataManager::GetInstance().GetGoldStorage();
    const PowersData powers = DataManager::GetInstance().GetPowersData();
    // Each count under the name of the bow's flag for that power.
    nlohmann::json& counts = out["powers"] = nlohmann::json::object();
    // Name and count come from the same table row through a member pointer, so the loop names no
    // power itself.
    for (const SavedPower& p : savedPowers) counts[p.offeredName] = powers.*p.count;
    // These two keys are absent in other states, so a reader must not expect them.
    if (game->state() == GameController::GState::FINISHED) {
        out["starsNumber"] = level->starsNumber;
        out["goldBonus"] = level->goldBonus;
    }
    return out;
}
