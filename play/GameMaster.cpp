/*
 * Picks the equipped bow on creation, then on the first tick starts the music, copies in the
 * scenery and the bow, and raises isGameReady. SaveProgress hands the result to DataManager. The
 * three ways out differ only in the scene name they take from LevelController, and without one
 * they do nothing.
 */
#include "play/GameMaster.h"

#include "audio/AudioManager.h"
#include "core/Math.h"
#include "data/DataManager.h"
#include "menus/FadeEffect.h"
#include "play/GameController.h"
#include "play/LevelController.h"

void GameMaster::OnCreate() {
    instance = this;
    LoadBow();
}

void GameMaster::OnFirstTick() { LoadGameMaster(); }

void GameMaster::LoadBow() {
    const int selected = DataManager::GetInstance().GetBowSelectedID();
    for (const BowData& bow : bows) {
        // The first bow with the selected ID wins. With no match, currentBow and currentArrow keep
        // their defaults.
        if (bow.bowID == selected) {
            currentBow = bow;
            currentArrow = bow.arrowData;
            return;
        }
    }
}

void GameMaster::LoadGameMaster() {
    if (AudioManager::instance) AudioManager::instance->PlayBackgroundMusic();
    LoadBackgroundView();
    LoadBowView();
    // Raised last, since GameController's tick returns early until this is true.
    isGameReady = true;
}

void GameMaster::LoadBackgroundView() {
    LevelController* level = LevelController::instance.get();
    if (!level) return;
    Copy(*level->backgroundData.backgroundObject);
    Copy(*level->backgroundData.roadObject);
}

void GameMaster::LoadBowView() {
    // Without a matching bow the level shows no bow and no arrows.
    SceneObject* bow = currentBow.bowObject.get();
    if (!bow) return;
    Transform* at = bowPosition->transform();
    Copy(*bow, at->position(), Quaternion::identity(), at);
}

void GameMaster::SaveProgress() {
    LevelController* level = LevelController::instance.get();
    GameController* game = GameController::instance.get();
    if (!level || !game) return;
    DataManager& data = DataManager::GetInstance();
    // FinishGame sets FINISHED before it calls here. In any other state only the gold is added,
    // with no stars or unlock.
    if (GameController::IsFinished()) {
        // Stars, unlock and gold together, so that no crash keeps only a part.
        data.StoreLevelResult(level->currentLevelUnlocked, level->nextLevelUnlocked, level->starsNumber,
                              game->goldEarned);
        return;
    }
    data.SetGoldStorage(math::AddSaturated(data.GetGoldStorage(), game->goldEarned));
}

void GameMaster::GoHome() {
    if (LevelController::instance) LeaveFor(LevelController::instance->selectLevelName);
}

void GameMaster::Restart() {
    if (LevelController::instance) LeaveFor(LevelController::instance->currentLevelName);
}

void GameMaster::Continue() {
    if (LevelController::instance) LeaveFor(LevelController::instance->nextLevelName);
}

void GameMaster::LeaveFor(const std::string& sceneName) {
    if (AudioManager::instance) AudioManager::instance->StopAllGameEffects();
    StartRoutine(fade->FadeInAsync(sceneName));
}
