/*
 * Plays a level game in simulated time, one fixed frame after another, without real waiting. Load
 * registers a scene builder and loads it, which creates the controllers; Frames and
 * RunUntilPlaying then advance the engine, and the accessors reach the controllers through their
 * static instances. Load must therefore come before any accessor. Data folder, preferences, time
 * scale and current arrow live outside the engine, so they are set afresh before each test.
 */
#pragma once
// A minimal level scene for the level-game tests: the level's parameters,
// the game controller with its texts and panels, and the game master with
// the equipped bow (arrow bonus 5) and no bow view, in a fresh data folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/ads/AdsService.h"
#include "core/animation/Animator.h"
#include "core/platform/Application.h"
#include "core/Engine.h"
#include "core/platform/Preferences.h"
#include "core/objects/Scene.h"
#include "core/time/GameTime.h"
#include "core/ui/Ui.h"
#include "data/DataManager.h"
#include "play/GameController.h"
#include "play/GameMaster.h"
#include "play/LevelController.h"
#include "shooting/BowController.h"
#include "tests/TempDir.h"
#include "tests/play/PlainLevelWiring.h"

// Tests name just the fields that matter to them, as in Load({.timeLimit = 30, .minCenter = 2}).
// Designated initializers must follow declaration order, so reordering these fields breaks
// callers.
struct LevelParams {
    int timeLimit = 30;
    int arrows = 10;
    int minCenter = 3;
    int number = 1;
    int next = 2;
};

class PlayTest : public ::testing::Test {
protected:
    // Frames of 1/64 s are exact in binary, so game time is too.
    static constexpr float kDt = 1.f / 64.f;

    void SetUp() override {
        dataDir_ = MakeTempDir("archery-play");
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        // The folder is set before the reload and the reset, so that what is read afterwards comes
        // from the new folder.
        Application::SetDataFolder(dataDir_.string());
        Preferences::Reload();
        DataManager::ResetForTests();
        GameTime::SetScale(1.f);
        // A static, which would otherwise still hold the arrow a previous test put there.
        BowController::curretArrow = nullptr;
    }

    void TearDown() override {
        // Undoes what single tests change, even when one stops at a failed assertion. The engine
        // is still alive here; it is destroyed later, with the fixture.
        GameTime::SetScale(1.f);
        Application::SetPlatform(Platform::Other);
        Application::ClearInternetOverride();
        AdsService::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }

    /// Loads a level scene with these parameters (runs no frame).
    void Load(const LevelParams& p) {
        // The parameters are captured by value because a restart runs the builder again, long
        // after Load has returned.
        Scenes::Register("PlayLevel", [p] { Build(p); });
        ASSERT_TRUE(engine.LoadFirstScene("PlayLevel"));
    }

    /// Runs frames until the countdown has handed over to play.
    void RunUntilPlaying() {
        // The limit of 320 frames, five seconds of game time, turns a countdown that never ends
        // into a failure instead of a hang.
        for (int i = 0; i < 64 * 5 && !GameController::IsPlaying(); ++i) engine.Frame(kDt);
        ASSERT_TRUE(GameController::IsPlaying());
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }

    // Looked up at each call, so after a scene reload it gives the new controller; don't keep the
    // reference across one.
    GameController& game() { return *GameController::instance; }
    LevelController& level() { return *LevelController::instance; }
    GameController::GState state() { return game().state(); }
    Animator& warning() { return *game().timePanel->Find<Animator>(); }

    Engine engine;

private:
    static Text* MakeText(const std::string& name, const std::string& text = "") {
        auto* t = SceneObject::Create(name)->Add<Text>();
        t->text = text;
        return t;
    }

    static SceneObject* Hidden(const std::string& name) {
        SceneObject* go = SceneObject::Create(name);
        go->SetActive(false);
        return go;
    }

    static void Build(const LevelParams& p) {
        auto* lc = SceneObject::Create("LevelController")->Add<LevelController>();
        lc->currentLevelName = "PlayLevel";
        lc->currentLevelUnlocked = p.number;
        lc->nextLevelUnlocked = p.next;
        lc->arrowsStart = p.arrows;
        lc->minCenter = p.minCenter;
        lc->timeLimit = p.timeLimit;

        auto* gc = SceneObject::Create("GameController")->Add<GameController>();
        gc->goldText = MakeText("Gold");
        gc->centerText = MakeText("Center");
        gc->timeText = MakeText("Time");
        gc->lvlNrText = MakeText("Level");
        gc->arrowText = MakeText("Arrows");
        // Each VALUE is replaced by the level's number, so a goal of 4 reads "Hit 4, 4!"; the
        // arrow text has no VALUE and stays unchanged.
        gc->centerToHitText = MakeText("CenterGoal", "Hit VALUE, VALUE!");
        gc->timeLimitText = MakeText("TimeGoal", "In VALUE s");
        gc->arrowLimitText = MakeText("ArrowGoal", "No number here");
        gc->countDownText = MakeText("CountDown");
        gc->startPanel = SceneObject::Create("StartPanel");
        gc->gameFinishedPanel = Hidden("FinishedPanel");
        gc->watchVideoPanel = Hidden("WatchVideoPanel");
        gc->gameOverPanel = Hidden("GameOverPanel");
        gc->pauseButton = SceneObject::Create("PauseButton");
        SceneObject* timePanel = SceneObject::Create("TimePanel");
        auto* animator = timePanel->Add<Animator>();
        auto controller = std::make_shared<AnimatorGraph>();
        controller->states.push_back({"Pulse", nullptr, {}});
        animator->controller = controller;
        // Starts disabled, so that an enabled animator shows that the clock has begun its warning.
        animator->SetEnabled(false);
        gc->timePanel = timePanel;

        auto* gm = SceneObject::Create("GameMaster")->Add<GameMaster>();
        BowData bow;
        bow.bowID = 1;
        // Win tests count on this 5: 47 gold at three stars gives 47 * 0.3 + 5 = 19.1, paid as 19.
        bow.bowPower.arrowBonus = 5;
        gm->bows.push_back(bow);
        // A second entry with the same id must never be picked: the first one wins.
        bow.bowPower.arrowBonus = 99;
        gm->bows.push_back(bow);
        // Comes last because it fills only fields still empty, such as the settings panel and the
        // fade; run earlier, it would create objects that the lines above then replace.
        FillLevelWiring(*lc, *gc, *gm);
    }

    std::filesystem::path dataDir_;
};
