// A won or lost level game stays so: pause and resume change nothing, and the
// finished and game-over panels keep the HUD's pause button from presses.

#include "tests/play/PlayFixture.h"
#include "tests/powers/LevelSceneFixture.h"

namespace {

using GState = GameController::GState;

TEST_F(PlayTest, PauseAndResumeLeaveAWonOrLostGameAsItIs) {
    struct Case {
        const char* what;
        bool win;
        GState ended;
    };
    for (const Case c : {Case{"won", true, GState::FINISHED}, Case{"lost", false, GState::OVER}}) {
        SCOPED_TRACE(c.what);
        DataManager::GetInstance().SetGoldStorage(40);
        Load({.timeLimit = 30, .minCenter = 1});
        RunUntilPlaying();
        game().goldEarned = 10;
        if (c.win) game().centerShoot = 1;
        else game().timeLeft = 0;
        Frames(1);
        ASSERT_EQ(state(), c.ended);
        const int stored = DataManager::GetInstance().GetGoldStorage();

        game().PauseGame();
        EXPECT_EQ(state(), c.ended);
        EXPECT_EQ(GameTime::scale(), 1.f);
        game().ResumeGame();
        Frames(5);
        EXPECT_EQ(state(), c.ended);
        EXPECT_EQ(DataManager::GetInstance().GetGoldStorage(), stored);  // paid once
    }
}

TEST_F(PlayTest, ResumeReturnsOnlyFromThePlayersOwnPause) {
    Load({.timeLimit = 30});
    RunUntilPlaying();
    game().PauseGame();
    ASSERT_EQ(state(), GState::PAUSED);
    game().ResumeGame();
    EXPECT_EQ(state(), GState::PLAYING);
    // The offer's pause is the offer's to end.
    GameController::SetState(GState::PAUSED);
    game().ResumeGame();
    EXPECT_EQ(state(), GState::PAUSED);
}

class EndedLevelTest : public LevelSceneTest {};

TEST_F(EndedLevelTest, TheLevelCompletePanelKeepsThePauseButtonFromPresses) {
    Start([](const BowPower&) { return true; });
    Frames(2);  // the pause button shows once play runs
    ASSERT_NE(Visible("pauseButton"), nullptr);
    game().centerShoot = 99;
    Frames(2 + int(GameController::winHoldSeconds * 64.f));  // past the held winning shot
    ASSERT_EQ(state(), GameController::GState::FINISHED);
    const int stored = DataManager::GetInstance().GetGoldStorage();
    const UiElement* pause = Visible("pauseButton");
    ASSERT_NE(pause, nullptr);  // still drawn, under the panel's dimming
    EXPECT_FALSE(pause->interactable);
    int presses = 0;
    Scenes::activeScene()->Find("pauseButton")->Find<Button>()->onClick.AddListener([&presses] { ++presses; });
    EXPECT_TRUE(Tap("pauseButton"));
    EXPECT_TRUE(Tap("pauseButton"));
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(state(), GameController::GState::FINISHED);
    EXPECT_EQ(GameTime::scale(), 1.f);
    EXPECT_EQ(Visible("ResumeGame"), nullptr);
    EXPECT_EQ(DataManager::GetInstance().GetGoldStorage(), stored);
}

TEST_F(EndedLevelTest, AnArrowReachingABirdBehindTheOfferDoesNotEndTheGameAgain) {
    Start([](const BowPower&) { return true; });
    game().timeLeft = 0;
    Frames(2);
    ASSERT_EQ(state(), GameController::GState::PAUSED);
    SceneObject* bird = Scenes::activeScene()->Find("Bird");
    ASSERT_NE(bird, nullptr);
    bird->Find<AnimalController>()->targetController->BirdKilled(bird);
    EXPECT_EQ(state(), GameController::GState::PAUSED);
    EXPECT_FALSE(game().gameOverPanel->isActiveInTree());
    EXPECT_FALSE(AdsManager::instance->canViewVideoInGame);  // flipped once, by the first game over
}

}  // namespace
