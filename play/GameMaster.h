#pragma once
// Sets up a level scene around the level game (equipped bow, music,
// background and road, bow view) and carries its ways out: back to level
// select, restart and next level, each through the scene's fade.

#include <vector>

#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "data/ArrowData.h"
#include "data/BowData.h"

class FadeEffect;

class GameMaster final : public Behaviour {
public:
    static inline Ref<GameMaster> instance;
    Ref<FadeEffect> fade;           // editor-set
    Ref<SceneObject> bowPosition;    // editor-set
    std::vector<BowData> bows;      // editor-set, in authored order
    REQUIRED_FIELDS(fade, bowPosition, bows)
    static inline bool isGameReady = false;
    BowData currentBow;             // the equipped bow; default when none matched
    ArrowData currentArrow;         // its arrow

    /// Writes the won level's stars, unlock and gold to storage.
    void SaveProgress();
    /// Stops the effects and fades to the level-select scene.
    void GoHome();
    /// Stops the effects and fades to this level's scene again.
    void Restart();
    /// Stops the effects and fades to the next level's scene.
    void Continue();

    void OnCreate() override;
    void OnFirstTick() override;

private:
    void LoadBow();
    void LoadGameMaster();
    void LoadBackgroundView();
    void LoadBowView();
    void LeaveFor(const std::string& sceneName);
};
