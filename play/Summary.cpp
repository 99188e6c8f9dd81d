#include "play/Summary.h"

#include "data/DataManager.h"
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
    out["powers"] = {{"ghostArrow", powers.ghostArrowCount},
                     {"slowMotion", powers.slowMotionCount},
                     {"targetsShield", powers.targetsShieldCount},
                     {"freezeAll", powers.freezeAllCount},
                     {"centerShoot", powers.centerShootCount}};
    if (game->state() == GameController::GState::FINISHED) {
        out["starsNumber"] = level->starsNumber;
        out["goldBonus"] = level->goldBonus;
    }
    return out;
}
