// How a level game ends: the end checks, the stars and bonus of a win, and
// what a win or a loss leaves in storage.

#include <vector>

#include "ads/AdsManager.h"

#include "tests/play/PlayFixture.h"

using GState = GameController::GState;

TEST_F(PlayTest, GoalAndTimeOutOnTheSameStepIsGameOver) {
    Load({.timeLimit = 30, .minCenter = 2});
    RunUntilPlaying();
    game().centerShoot = 2;
    game().timeLeft = 0;
    Frames(1);
    EXPECT_EQ(state(), GState::OVER);
    EXPECT_TRUE(game().gameOverPanel->isActive());
    EXPECT_FALSE(game().gameFinishedPanel->isActive());
}

TEST_F(PlayTest, GoalReachedWinsOnTheNextPhysicsStep) {
    Load({.timeLimit = 30, .minCenter = 2});
    RunUntilPlaying();
    game().centerShoot = 2;
    Frames(1);
    EXPECT_EQ(state(), GState::FINISHED);
}

// The winning shot stays in view for a second before the panel covers it; an
// arrow still in flight that scores in that second changes neither the panel's
// total nor the moment it opens, and the panel opens once.
TEST_F(PlayTest, TheWinIsHeldASecondThenThePanelOpensOnceWithTheWinningTotal) {
    Load({.timeLimit = 30, .minCenter = 2});
    RunUntilPlaying();
    game().goldEarned = 20;
    game().centerShoot = 2;
    Frames(1);
    ASSERT_EQ(state(), GState::FINISHED);
    const int won = game().goldEarned;
    const int stored = DataManager::GetInstance().GetGoldStorage();
    int openedAt = 0, openings = 0;
    bool wasOpen = false;
    for (int frame = 1; frame <= 64 * 3; ++frame) {
        if (frame == 32) {  // the late arrow: a ring of 8, and the end checks see the goal again
            game().goldEarned += 8;
            game().centerShoot += 1;
            game().GameFinished();
        }
        Frames(1);
        const bool open = game().gameFinishedPanel->isActive();
        if (open && !wasOpen) {
            ++openings;
            if (!openedAt) openedAt = frame;
        }
        wasOpen = open;
    }
    EXPECT_EQ(openings, 1);
    EXPECT_EQ(openedAt, 64);  // one second of 1/64 s frames after the winning frame
    EXPECT_EQ(game().finishedGold(), won);
    EXPECT_EQ(DataManager::GetInstance().GetGoldStorage(), stored);
    EXPECT_EQ(state(), GState::FINISHED);
}

TEST_F(PlayTest, LastArrowEndsTheGameOnlyOnceItIsGone) {
    Load({.timeLimit = 30, .arrows = 1, .minCenter = 2});
    RunUntilPlaying();
    SceneObject* arrow = SceneObject::Create("Arrow");
    BowController::curretArrow = arrow;
    GameController::RemoveArrows();
    EXPECT_TRUE(GameController::NoArrowLeft());
    Frames(10);
    EXPECT_EQ(state(), GState::PLAYING);

    Destroy(arrow);
    Frames(2);
    EXPECT_EQ(state(), GState::OVER);  // goal not reached
}

TEST_F(PlayTest, ArrowsGoneWithGoalReachedAndTimeLeftWins) {
    Load({.timeLimit = 30, .arrows = 0, .minCenter = 1});
    RunUntilPlaying();
    game().centerShoot = 1;
    level().CheckGameAndEnd(true);  // as the frame tick calls it when the arrows are gone
    EXPECT_EQ(state(), GState::FINISHED);
}

TEST_F(PlayTest, NoArrowLeftCountsNegativeButTheEndCheckWantsExactlyZero) {
    Load({.timeLimit = 30, .arrows = 0, .minCenter = 1});
    RunUntilPlaying();
    GameController::RemoveArrows();  // -1: the frame tick does not end the game
    EXPECT_TRUE(GameController::NoArrowLeft());
    Frames(3);
    EXPECT_EQ(state(), GState::PLAYING);
}

TEST(LevelRating, PercentageStarsAndBonusFactorByTimeUsed) {
    struct Case {
        int timeLimit, timeLeft, percentage, stars;
        double factor;
    };
    const std::vector<Case> cases = {
        {60, 30, 50, 3, 0.3}, {60, 29, 51, 2, 0.2}, {60, 12, 80, 2, 0.2}, {60, 11, 81, 1, 0.1},
        {60, 1, 98, 1, 0.1},  {20, 11, 44, 3, 0.3},  // 44.99999999999999 truncates to 44
        {60, 60, 0, 0, 0.0},  {60, 75, -25, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timeLimit << "/" << c.timeLeft);
        const int p = LevelController::TimePercentage(c.timeLeft, c.timeLimit);
        EXPECT_EQ(p, c.percentage);
        EXPECT_EQ(LevelController::StarsFor(p), c.stars);
        EXPECT_EQ(LevelController::BonusFactorFor(p), c.factor);
    }
}

TEST_F(PlayTest, WinPaysBonusWithBowBonusAndStoresTheTotal) {
    DataManager::GetInstance().SetGoldStorage(100);
    Load({.timeLimit = 60, .minCenter = 1});
    RunUntilPlaying();
    game().goldEarned = 47;
    game().timeLeft = 45;  // 25 percent used: three stars
    game().centerShoot = 1;
    Frames(1);
    ASSERT_EQ(state(), GState::FINISHED);
    EXPECT_EQ(level().timePercentage, 25);
    EXPECT_EQ(level().starsNumber, 3);
    EXPECT_EQ(level().goldBonus, 19);  // 14.1 + 5, truncated
    EXPECT_EQ(game().goldEarned, 66);
    EXPECT_EQ(DataManager::GetInstance().GetGoldStorage(), 166);
}

TEST_F(PlayTest, WinAfterATimeRewardKeepsStarsAndPaysOnlyTheBowBonus) {
    Load({.timeLimit = 30, .minCenter = 1, .number = 1});
    RunUntilPlaying();
    game().goldEarned = 40;
    game().timeLeft = 35;
    game().centerShoot = 1;
    Frames(1);
    ASSERT_EQ(state(), GState::FINISHED);
    EXPECT_LE(level().timePercentage, 0);
    EXPECT_EQ(level().starsNumber, 0);
    EXPECT_EQ(level().goldBonus, 5);
    EXPECT_EQ(DataManager::GetInstance().GetLevelDataList().at(0).levelStars, 0);
}

TEST_F(PlayTest, WinSavesStarsNeverLowerAndUnlocksTheNextLevel) {
    DataManager::GetInstance().SetLevelUnlockProgress(3, 0, 3);
    Load({.timeLimit = 60, .minCenter = 1, .number = 3, .next = 4});
    RunUntilPlaying();
    game().timeLeft = 5;  // one star
    game().centerShoot = 1;
    Frames(1);
    ASSERT_EQ(state(), GState::FINISHED);
    EXPECT_EQ(level().starsNumber, 1);
    const std::vector<LevelData> levels = DataManager::GetInstance().GetLevelDataList();
    EXPECT_EQ(levels.at(2).levelStars, 3);
    EXPECT_TRUE(levels.at(3).levelUnlocked);
}

TEST_F(PlayTest, LostGameStoresNoGold) {
    DataManager::GetInstance().SetGoldStorage(100);
    Load({.timeLimit = 30, .minCenter = 5, .next = 2});
    RunUntilPlaying();
    game().goldEarned = 80;
    game().timeLeft = 0;
    Frames(1);
    EXPECT_EQ(state(), GState::OVER);
    EXPECT_EQ(DataManager::GetInstance().GetGoldStorage(), 100);
    EXPECT_FALSE(DataManager::GetInstance().GetLevelDataList().at(1).levelUnlocked);
}

TEST_F(PlayTest, GameOversAlternateBetweenTheOfferAndTheGameOverPanel) {
    // A phone online, where a video can show.
    Application::SetPlatform(Platform::Android);
    Application::SetInternetOverride(true);
    Load({.timeLimit = 30});
    SceneObject::Create("AdsManager")->Add<AdsManager>();
    RunUntilPlaying();
    ASSERT_TRUE(AdsManager::instance);
    AdsManager::instance->canViewVideoInGame = true;

    game().GameOver(nullptr, false);
    EXPECT_EQ(state(), GState::PAUSED);
    EXPECT_TRUE(game().watchVideoPanel->isActive());
    EXPECT_FALSE(game().gameOverPanel->isActive());
    EXPECT_FALSE(AdsManager::instance->canViewVideoInGame);
    EXPECT_EQ(GameTime::scale(), 1.f);  // the scene runs on behind the offer

    GameController::SetState(GState::PLAYING);  // as the offer's reward resumes play
    game().GameOver(nullptr, true);
    EXPECT_EQ(state(), GState::OVER);
    EXPECT_TRUE(game().gameOverPanel->isActive());
    EXPECT_TRUE(AdsManager::instance->canViewVideoInGame);
}

// Gold near the int maximum is held there, not wrapped to a negative amount.
TEST_F(PlayTest, WinGoldSaturatesAtTheMaximum) {
    DataManager::GetInstance().SetGoldStorage(2147483637);
    Load({.timeLimit = 60, .minCenter = 1});
    RunUntilPlaying();
    game().goldEarned = 36;
    game().centerShoot = 1;
    Frames(1);
    ASSERT_EQ(state(), GState::FINISHED);
    EXPECT_EQ(DataManager::GetInstance().GetGoldStorage(), 2147483647);
    EXPECT_TRUE(DataManager::GetInstance().GetLevelDataList().at(1).levelUnlocked);
}
