#pragma once
// The level-select screen: fifty level buttons in five stages of ten, the
// stage of the furthest unlocked level shown first, arrows between stages.
// Unlocked levels are numbered and show their stars; a press loads the level
// through the fade; a back button leads home.

#include <memory>
#include <string>
#include <vector>

#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/render/Render.h"
#include "core/ui/Ui.h"
#include "data/LevelData.h"

class FadeEffect;

class SelectController final : public Behaviour {
public:
    Ref<FadeEffect> fade;                                  // editor-set
    std::string homeLevelName = "HomeLevel";               // editor-set
    std::shared_ptr<const Sprite> unlockedSprite;          // editor-set: no stars yet
    std::shared_ptr<const Sprite> unlockedSpriteS1;        // editor-set
    std::shared_ptr<const Sprite> unlockedSpriteS2;        // editor-set
    std::shared_ptr<const Sprite> unlockedSpriteS3;        // editor-set
    Ref<Text> stageText;                                   // editor-set
    Ref<Button> prevButton;                                // editor-set
    Ref<Button> nextButton;                                // editor-set
    std::vector<Ref<SceneObject>> stages;                  // editor-set: element i is stage i + 1
    std::vector<Ref<Button>> levels;                       // editor-set: element i is level i + 1
    std::vector<std::string> levelNames;                   // editor-set: scene of each level
    // editor-set, may be empty: marks the button of the level to play next.
    Ref<SceneObject> currentLevelMarker;
    REQUIRED_FIELDS(fade, homeLevelName, unlockedSprite, unlockedSpriteS1, unlockedSpriteS2, unlockedSpriteS3,
                    stageText, prevButton, nextButton, stages, levels, levelNames)

    static constexpr int stageCount = 5;

    /// Fades into the scene of level `levelNR` (1-based); nothing outside the list.
    void SelectAndPlay(int levelNR);
    /// Shows the next (1) or the previous (-1) stage.
    void ChangeStage(int dir);
    /// Fades into the home scene.
    void GoHome();

    /// The stage shown, 1 to 5 (0 before the screen has started).
    int stageOpened() const { return currentStageOpened; }
    /// The number of the last unlocked level of the list (0: none).
    int unlockProgress() const { return levelUnlockProgress; }
    /// The stage that holds an unlocked level, or 0 outside 0 to 50.
    static int StageOf(int levelNumber);

    void OnFirstTick() override;

private:
    void LoadLevelsDataList();
    void LoadStages();
    void LoadLevels();
    void SwitchStageView();
    void CheckButtons();
    void MarkCurrentLevel();
    bool Playable(size_t index) const;
    void StartFade(const std::string& sceneName);

    int currentStageOpened = 0;
    int levelUnlockProgress = 0;
    std::vector<LevelData> levelDataList;
};
