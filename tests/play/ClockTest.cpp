// The level clock: countdown, the first tick of play, steps just after whole
// seconds, the ten-second warning, pauses and the offer's return to play.

#include <cmath>
#include <vector>

#include "tests/play/PlayFixture.h"

namespace {

// Game times, in frames of 1/64 s, at which the clock took a second.
struct Step {
    int timeLeft;
    float time;
};

}  // namespace

TEST_F(PlayTest, CountdownFillsGoalsAndHoldsTheClock) {
    Load({.timeLimit = 30, .arrows = 10, .minCenter = 4});
    Frames(1);
    EXPECT_EQ(game().lvlNrText->text, "Lvl:1");
    EXPECT_EQ(game().centerToHitText->text, "Hit 4, 4!");
    EXPECT_EQ(game().timeLimitText->text, "In 30 s");
    EXPECT_EQ(game().arrowLimitText->text, "No number here");
    EXPECT_EQ(game().countDownText->text, "3");
    EXPECT_EQ(game().timeText->text, "30");
    EXPECT_EQ(game().centerText->text, "4");

    Frames(64);
    EXPECT_EQ(game().countDownText->text, "2");
    Frames(64);
    EXPECT_EQ(game().countDownText->text, "1");
    EXPECT_EQ(state(), GameController::GState::LOADING);
    EXPECT_EQ(game().timeLeft, 30);
    EXPECT_TRUE(game().startPanel->isActive());

    RunUntilPlaying();
    EXPECT_FALSE(game().startPanel->isActive());
    EXPECT_EQ(game().timeLeft, 30);
}

TEST_F(PlayTest, FirstTickOfPlayTakesASecondThenStepsFollowWholeSeconds) {
    Load({.timeLimit = 30});
    RunUntilPlaying();
    Frames(1);
    EXPECT_EQ(game().timeLeft, 29);
    EXPECT_EQ(game().timeText->text, "30");  // texts are refreshed before the clock step
    Frames(1);
    EXPECT_EQ(game().timeText->text, "29");

    std::vector<Step> steps;
    int last = game().timeLeft;
    for (int i = 0; i < 64 * 5; ++i) {
        Frames(1);
        if (game().timeLeft != last) steps.push_back({game().timeLeft, GameTime::sinceStart()});
        last = game().timeLeft;
    }
    ASSERT_EQ(steps.size(), 5u);
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].timeLeft, 28 - int(i));
        // The first frame whose game time exceeds a whole second.
        const float whole = std::floor(steps[i].time);
        EXPECT_GT(steps[i].time, whole);
        EXPECT_LE(steps[i].time - whole, kDt);
    }
}

TEST_F(PlayTest, WarningRunsFromTenSecondsUntilZeroAndAgainAfterMoreTime) {
    Load({.timeLimit = 14, .minCenter = 99});
    RunUntilPlaying();
    while (game().timeLeft > 11) Frames(1);
    Frames(1);
    EXPECT_EQ(game().timeLeft, 11);
    EXPECT_FALSE(warning().enabled());
    while (game().timeLeft > 10) Frames(1);
    EXPECT_TRUE(warning().enabled());

    while (game().timeLeft > 1) Frames(1);
    EXPECT_TRUE(warning().enabled());
    while (game().timeLeft > 0) Frames(1);
    EXPECT_FALSE(warning().enabled());

    // A time reward puts the clock back in play; the warning comes again at 10.
    game().timeLeft = 12;
    GameController::SetState(GameController::GState::PLAYING);
    while (game().timeLeft > 11) Frames(1);
    EXPECT_FALSE(warning().enabled());
    while (game().timeLeft > 10) Frames(1);
    EXPECT_TRUE(warning().enabled());
}

TEST_F(PlayTest, PauseStopsTheClockWithoutAnExtraSecondOnResume) {
    Load({.timeLimit = 30});
    RunUntilPlaying();
    Frames(32);  // half-way into a second
    const int before = game().timeLeft;
    const float pausedAt = GameTime::sinceStart();

    game().PauseGame();
    Frames(64 * 3);
    EXPECT_EQ(state(), GameController::GState::PAUSED);
    EXPECT_EQ(GameTime::sinceStart(), pausedAt);
    EXPECT_EQ(game().timeLeft, before);
    EXPECT_FALSE(game().pauseButton->isActive());

    game().ResumeGame();
    Frames(1);
    EXPECT_EQ(game().timeLeft, before);
    EXPECT_TRUE(game().pauseButton->isActive());
    // The next step still falls just after the next whole second.
    while (game().timeLeft == before) Frames(1);
    EXPECT_LE(GameTime::sinceStart() - std::floor(GameTime::sinceStart()), kDt);
}

TEST_F(PlayTest, OfferReturnTakesExactlyOneSecondAtTheFirstTick) {
    Load({.timeLimit = 30});
    RunUntilPlaying();
    Frames(10);
    const int before = game().timeLeft;

    // While the offer is open the time scale stays 1 but the clock is not run.
    GameController::SetState(GameController::GState::PAUSED);
    Frames(64 * 4);
    EXPECT_EQ(game().timeLeft, before);

    GameController::SetState(GameController::GState::PLAYING);
    Frames(1);
    EXPECT_EQ(game().timeLeft, before - 1);
    const float returnedAt = GameTime::sinceStart();
    while (game().timeLeft == before - 1) Frames(1);
    EXPECT_EQ(game().timeLeft, before - 2);
    EXPECT_GT(GameTime::sinceStart(), std::floor(returnedAt) + 1.f);
    EXPECT_LE(GameTime::sinceStart(), std::floor(returnedAt) + 1.f + kDt);
}
