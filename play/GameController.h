#pragma once
// Runs one level game: its state, the clock of whole seconds, the arrow
// budget, gold and centre hits; fills the head-up texts and shows the panels
// that end a level game. Carries the actions of the level scene's buttons.

#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/time/Routine.h"
#include "core/ui/Ui.h"

class TargetController;

class GameController final : public Behaviour {
public:
    enum class GState { LOADING = 0, PLAYING = 1, PAUSED = 2, STOPED = 3, FINISHED = 4, OVER = 5, EXITED = 6 };

    static inline Ref<GameController> instance;
    Ref<SceneObject> gameCanvas;         // editor-set
    Ref<SceneObject> startPanel;         // editor-set
    Ref<SceneObject> gameFinishedPanel;  // editor-set
    Ref<SceneObject> watchVideoPanel;    // editor-set
    Ref<SceneObject> gameOverPanel;      // editor-set
    Ref<Text> gameOverCauseText;         // editor-set, optional: why the game was lost
    Ref<SceneObject> timePanel;          // editor-set, carries the warning Animator
    Ref<SceneObject> pauseButton;        // editor-set
    Ref<Text> goldText;                 // editor-set
    Ref<Text> centerText;               // editor-set
    Ref<Text> timeText;                 // editor-set
    Ref<Text> lvlNrText;                // editor-set
    Ref<Text> arrowText;                // editor-set
    Ref<Text> centerToHitText;          // editor-set, authored around "VALUE"
    Ref<Text> timeLimitText;            // editor-set, authored around "VALUE"
    Ref<Text> arrowLimitText;           // editor-set, authored around "VALUE"
    Ref<Text> countDownText;            // editor-set
    Ref<SceneObject> settingsPanel;      // editor-set template
    REQUIRED_FIELDS(gameCanvas, startPanel, gameFinishedPanel, watchVideoPanel, gameOverPanel, timePanel, pauseButton,
                    goldText, centerText, timeText, lvlNrText, arrowText, centerToHitText, timeLimitText,
                    arrowLimitText, countDownText, settingsPanel)
    int goldEarned = 0;
    int centerShoot = 0;
    int timeLeft = 0;

    /// True while the running level game is in PLAYING.
    static bool IsPlaying();
    /// True once the running level game was won.
    static bool IsFinished();
    /// True when no arrow is left to place on the bow (0 or fewer).
    static bool NoArrowLeft();
    /// Sets the state of the running level game.
    static void SetState(GState state);
    /// Takes one arrow from the budget (the bow places it).
    static void RemoveArrows();
    /// Gives ten arrows (second-chance reward).
    static void RewardArrows();

    /// Stops game time; the state stays.
    void PauseTime();
    /// Lets game time run again; the state stays.
    void ReleaseTime();
    /// Stops game time and pauses the level game; only a game in play pauses.
    void PauseGame();
    /// Lets game time run and returns to play from the player's own pause.
    void ResumeGame();
    /// Leaves for the level-select scene.
    void GoHome();
    /// Loads this level scene again.
    void RestartGame();
    /// Opens a copy of the settings panel on the canvas and holds the level
    /// game (clock, targets, arrows in flight) until SettingsClosed.
    void Settings();
    /// The settings panel went: the level game goes on as it was.
    void SettingsClosed();
    /// Hides the finished panel and loads the next level scene.
    void NextLevel();
    /// Ends the level game lost: opens the second-chance offer or the game-over panel.
    void GameOver(TargetController* tc, bool arrowsFinished);
    /// Ends the level game won and shows the finished panel after the
    /// winning shot has been held on screen for winHoldSeconds.
    void GameFinished();
    /// Gold earned when the level was won: the finished panel counts up to
    /// this, whatever an arrow still in flight scores after the win.
    int finishedGold() const { return goldAtFinish; }

    /// Game time the winning shot stays in view before the finished panel.
    static constexpr float winHoldSeconds = 1.f;

    /// The current state (read by the summary line and tests).
    GState state() const { return gState; }
    /// Arrows not yet placed on the bow (read by the summary line and tests).
    int arrowsRemaining() const { return arrowsLeft; }
    /// The state's name, as in the enumeration.
    static const char* StateName(GState state);

    void OnCreate() override;
    void OnFirstTick() override;
    void OnTick() override;

private:
    void LoadGameController();
    Routine StartCoountDown();
    void UpdateTime();
    void UpdateTextsViews();
    void SetWarningAnimation(bool enabled);
    Routine ShowFinishedPanel();

    GState gState = GState::LOADING;
    int arrowsLeft = 0;
    int lastTimeUpdate = 0;  // game time, whole seconds, of the last clock step
    bool warningActive = false;
    bool pausedByPlayer = false;  // PAUSED came from PauseGame, not from the offer
    bool finishing = false;   // the finished panel is on its way
    int goldAtFinish = 0;
    bool heldBySettings = false;  // the settings panel is open and holds time
    bool pausedBySettings = false;  // PAUSED came from opening the settings in play
    float scaleBeforeSettings = 1.f;
};
