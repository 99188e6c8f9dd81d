#pragma once
// Holds one level's parameters and decides how its level game ends: checks
// the goal and the clock, rates a win with stars and a gold bonus and has
// the result saved.

#include <string>

#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "data/BackgroundData.h"

class LevelController final : public Behaviour {
public:
    static inline Ref<LevelController> instance;
    std::string homeLevelName = "HomeLevel";
    std::string selectLevelName = "SelectLevel";
    std::string currentLevelName = "Level00";
    std::string nextLevelName = "Level00";
    int currentLevelUnlocked = 0;  // editor-set
    int nextLevelUnlocked = 0;     // editor-set; 0 or less unlocks nothing
    BackgroundData backgroundData;  // editor-set
    int arrowsStart = 0;           // editor-set
    int minCenter = 0;             // editor-set
    int timeLimit = 1;             // editor-set, at least 1
    int timePercentage = 0;        // result
    int starsNumber = 0;           // result (editor-set start value)
    int goldBonus = 0;             // result
    REQUIRED_FIELDS(backgroundData.backgroundObject, backgroundData.roadObject)

    /// Ends the level game: lost without the goal or without time, else won.
    void CheckGameAndEnd(bool arrowFinished);

    /// Share of the time limit used, in whole percent (truncated).
    static int TimePercentage(int timeLeft, int timeLimit);
    /// Stars for a percentage, or 0 outside the rated bands.
    static int StarsFor(int percentage);
    /// Bonus factor on the gold earned for a percentage (0 outside the bands).
    static double BonusFactorFor(int percentage);

    void OnCreate() override;
    void OnPhysicsStep() override;

private:
    void FinishGame();
};
