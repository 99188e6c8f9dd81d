/*
 * Sets the level-select screen up on the first tick: the saved list gives the unlock progress, the
 * progress picks the stage to show, and LoadLevels then opens the buttons. The level data, buttons
 * and scene names are matched by index, element i being level i + 1. After that the arrows change
 * currentStageOpened and redraw through SwitchStageView, while level and home presses end in
 * StartFade.
 */
#include "menus/SelectController.h"

#include "core/objects/Scene.h"
#include "data/DataManager.h"
#include "menus/FadeEffect.h"

namespace {
constexpr int kLevelsPerStage = 10;

void SetShown(const Ref<Button>& button, bool shown) { button->sceneObject()->SetActive(shown); }
}  // namespace

void SelectController::OnFirstTick() {
    LoadLevelsDataList();
    LoadStages();
    LoadLevels();
}

void SelectController::LoadLevelsDataList() {
    levelDataList = DataManager::GetInstance().GetLevelDataList();
    // The last unlocked entry wins, not the highest number, so this relies on the list being in
    // level order.
    for (const LevelData& level : levelDataList)
        if (level.levelUnlocked) levelUnlockProgress = level.levelNumber;
}

int SelectController::StageOf(int levelNumber) {
    if (levelNumber < 0 || levelNumber > stageCount * kLevelsPerStage) return 0;
    if (levelNumber == 0) return 1;
    // Subtracting 1 first keeps a stage's last level inside it: 10 gives 9 / 10 + 1 = 1, and 11
    // gives 10 / 10 + 1 = 2.
    return (levelNumber - 1) / kLevelsPerStage + 1;
}

void SelectController::LoadStages() {
    if (const int stage = StageOf(levelUnlockProgress); stage != 0) currentStageOpened = stage;
    SwitchStageView();
}

// A level whose scene is not in the game yet stays locked: its button would load nothing.
bool SelectController::Playable(size_t index) const {
    return index < levelNames.size() && Scenes::IsRegistered(levelNames[index]);
}

void SelectController::LoadLevels() {
    for (size_t i = 0; i < levelDataList.size() && i < levels.size(); ++i) {
        const LevelData& level = levelDataList[i];
        // Skipped buttons are not touched and keep the look and state the scene gave them; nothing
        // here locks a button again.
        if (!level.levelUnlocked || !Playable(i)) continue;
        Button& button = *levels[i];
        button.interactable = true;
        if (Text* number = button.FindInChildren<Text>(true)) number->text = std::to_string(i + 1);
        if (Image* picture = button.Find<Image>()) {
            switch (level.levelStars) {
                case 1: picture->sprite = unlockedSpriteS1; break;
                case 2: picture->sprite = unlockedSpriteS2; break;
                case 3: picture->sprite = unlockedSpriteS3; break;
                // No stars, or a count outside 1 to 3, gets the plain unlocked picture.
                default: picture->sprite = unlockedSprite; break;
            }
        }
    }
    // Has to follow the loop, as the marker is placed by the interactable flags set there.
    MarkCurrentLevel();
}

// The furthest level that can be played carries the marker.
void SelectController::MarkCurrentLevel() {
    SceneObject* marker = currentLevelMarker.get();
    if (!marker) return;  // a screen may go without one
    marker->SetActive(false);
    // Counts down from the last button; testing before the decrement ends the loop after index 0.
    // If no button is interactable, the marker stays hidden.
    for (size_t i = levels.size(); i-- > 0;) {
        const Button& button = *levels[i];
        if (!button.interactable) continue;
        marker->transform()->SetParent(button.transform(), false);
        marker->SetActive(true);
        return;
    }
}

void SelectController::SwitchStageView() {
    for (size_t i = 0; i < stages.size(); ++i) stages[i]->SetActive(currentStageOpened == int(i) + 1);
    stageText->text = "Stage " + std::to_string(currentStageOpened);
    CheckButtons();
}

void SelectController::CheckButtons() {
    if (currentStageOpened < 1 || currentStageOpened > stageCount) return;
    SetShown(prevButton, currentStageOpened > 1);
    SetShown(nextButton, currentStageOpened < stageCount);
}

void SelectController::ChangeStage(int dir) {
    // At either end, or for another `dir`, the stage stays as it is and the view is only redrawn.
    if (dir == 1 && currentStageOpened <= stageCount - 1) {
        ++currentStageOpened;
    } else if (dir == -1 && currentStageOpened >= 2) {
        --currentStageOpened;
    }
    SwitchStageView();
}

void SelectController::SelectAndPlay(int levelNR) {
    if (levelNR < 1 || levelNR > int(levelNames.size())) return;
    StartFade(levelNames[size_t(levelNR) - 1]);
}

void SelectController::GoHome() { StartFade(homeLevelName); }

void SelectController::StartFade(const std::string& sceneName) {
    StartRoutine(fade->FadeInAsync(sceneName));
}
