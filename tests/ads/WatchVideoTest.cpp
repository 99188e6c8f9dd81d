// The second-chance offer in Level02, for each way of losing: its label, the
// video, the reward and the "2", "1" before play resumes; declining, the
// countdown running out and a failed video end the game for good.

#include <string>
#include <utility>

#include "ads/WatchVideo.h"
#include "tests/powers/LevelSceneFixture.h"

namespace {

enum class Cause { Bird, Time, Arrows };

class WatchVideoTest : public LevelSceneTest {
protected:
    void StartAndLose(Cause cause) {
        Start();
        bird = Scenes::activeScene()->Find("Bird");
        ASSERT_TRUE(bird);
        Lose(cause);
    }
    // Loses the level game the way a player would, seen from the game's side.
    void Lose(Cause cause) {
        switch (cause) {
            case Cause::Bird:
                // What the bird does when an arrow touches it.
                bird->Find<AnimalController>()->targetController->BirdKilled(bird.get());
                break;
            case Cause::Time: game().timeLeft = 0; break;
            case Cause::Arrows:
                while (!GameController::NoArrowLeft()) GameController::RemoveArrows();
                Destroy(BowController::curretArrow.get());
                break;
        }
        Frames(2);
    }
    SceneObject& panel() { return *game().watchVideoPanel; }
    WatchVideo& offer() { return *panel().Find<WatchVideo>(); }
    std::string Status() { return offer().videoStatusText->text; }

    Ref<SceneObject> bird;
};

struct CauseCase {
    Cause cause;
    const char* label;
    const char* congrats;
};

class OfferByCause : public WatchVideoTest, public ::testing::WithParamInterface<CauseCase> {};

TEST_P(OfferByCause, AWatchedVideoGrantsTheRewardAndResumesPlayAfterTwoOne) {
    const CauseCase c = GetParam();
    StartAndLose(c.cause);
    ASSERT_EQ(state(), GameController::GState::PAUSED);
    ASSERT_TRUE(panel().isActiveInTree());
    const UiElement* watch = Visible("watchVideoButton");
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(watch->text, c.label);
    const int timeBefore = game().timeLeft;

    ASSERT_TRUE(Tap("watchVideoButton"));
    Frames(1);  // the local service reports the finished video
    EXPECT_EQ(Status(), c.congrats);
    EXPECT_EQ(Visible("closeButton"), nullptr);  // no way out while play resumes
    Seconds(1.f);
    EXPECT_EQ(Status(), "2");
    Seconds(0.5f);
    EXPECT_EQ(Status(), "1");
    EXPECT_EQ(state(), GameController::GState::PAUSED);
    Seconds(1.f);
    EXPECT_EQ(state(), GameController::GState::PLAYING);
    EXPECT_FALSE(panel().isActiveInTree());
    EXPECT_FALSE(game().gameOverPanel->isActiveInTree());

    switch (c.cause) {
        case Cause::Bird: EXPECT_TRUE(bird); break;  // the bird stays
        case Cause::Time: EXPECT_EQ(timeBefore, 0); EXPECT_EQ(game().timeLeft, 22 - 1); break;
        case Cause::Arrows:
            EXPECT_EQ(game().arrowsRemaining(), 9);  // ten more, one of them on the bow
            EXPECT_TRUE(BowController::curretArrow);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Causes, OfferByCause,
                         ::testing::Values(CauseCase{Cause::Bird, "second chance", "congrats you have a second chance"},
                                           CauseCase{Cause::Time, "+20 seconds", "congrats +20 more seconds"},
                                           CauseCase{Cause::Arrows, "+10 arrows", "congrats +10 more arrows"}));

TEST_F(WatchVideoTest, DecliningEndsTheGameRemovesTheBirdAndUncoversTheGameOverPanel) {
    StartAndLose(Cause::Bird);
    ASSERT_TRUE(Tap("closeButton"));
    Frames(1);
    EXPECT_EQ(state(), GameController::GState::OVER);
    EXPECT_FALSE(bird);
    EXPECT_FALSE(panel().isActiveInTree());
    EXPECT_TRUE(game().gameOverPanel->isActiveInTree());
    EXPECT_NE(Visible("Restart"), nullptr);
}

TEST_F(WatchVideoTest, UntouchedTheOfferCountsFiveToOneAndThenEndsTheGame) {
    StartAndLose(Cause::Bird);
    std::string seen;
    for (int i = 0; i < 64 * 7 && state() == GameController::GState::PAUSED; ++i) {
        const std::string now = offer().videoCountDownText->text;
        if (seen.empty() || seen.back() != now.back()) seen += now;
        Frames(1);
    }
    // 0 is written in the step that closes the panel.
    EXPECT_EQ(seen, "54321");
    EXPECT_EQ(offer().videoCountDownText->text, "0");
    EXPECT_EQ(state(), GameController::GState::OVER);
    EXPECT_NEAR(GameTime::sinceStart(), 3.f + 6.f, 0.2f);
    Frames(1);
    EXPECT_FALSE(bird);
    EXPECT_FALSE(panel().isActiveInTree());
    EXPECT_TRUE(game().gameOverPanel->isActiveInTree());
}

TEST_F(WatchVideoTest, AFailedVideoSaysSoEndsTheGameAndLeavesThroughTheCloseButton) {
    AdsService::SetMode(AdsMode::Fail);
    StartAndLose(Cause::Bird);
    ASSERT_TRUE(Tap("watchVideoButton"));
    Frames(1);
    EXPECT_EQ(Status(), "sorry, no video found");
    EXPECT_EQ(state(), GameController::GState::OVER);
    EXPECT_FALSE(bird);
    EXPECT_TRUE(panel().isActiveInTree());
    EXPECT_FALSE(game().gameOverPanel->isActiveInTree());
    Seconds(7.f);  // the countdown no longer closes anything
    EXPECT_TRUE(panel().isActiveInTree());
    ASSERT_TRUE(Tap("closeButton"));
    Frames(1);
    EXPECT_TRUE(game().gameOverPanel->isActiveInTree());
    EXPECT_EQ(state(), GameController::GState::OVER);
}

TEST_F(WatchVideoTest, TheGameOverAfterASecondChanceGoesStraightToTheGameOverPanel) {
    StartAndLose(Cause::Time);
    ASSERT_TRUE(Tap("watchVideoButton"));
    Seconds(3.f);
    ASSERT_EQ(state(), GameController::GState::PLAYING);
    Lose(Cause::Bird);
    EXPECT_EQ(state(), GameController::GState::OVER);
    EXPECT_FALSE(panel().isActiveInTree());
    EXPECT_TRUE(game().gameOverPanel->isActiveInTree());
    Frames(1);
    EXPECT_FALSE(bird);  // no offer: the bird goes with its effect at once
}

// Where no video can show, no offer is made that could not be kept: every
// cause goes straight to the game-over panel, which says what happened.
TEST_F(WatchVideoTest, WhereNoVideoCanShowTheGameEndsAtOnceWithItsCause) {
    struct Case {
        const char* what;
        Platform platform;
        bool internet;
    };
    const std::pair<Cause, const char*> causes[] = {
        {Cause::Bird, "An arrow hit the bird!"}, {Cause::Time, "Time is up!"}, {Cause::Arrows, "Out of arrows!"}};
    for (const Case c : {Case{"desktop", Platform::Other, true}, Case{"phone offline", Platform::Android, false}})
        for (const auto& [cause, text] : causes) {
            SCOPED_TRACE(std::string(c.what) + ": " + text);
            engine.reset();  // one level game per case
            AdsService::Reset();
            AdsService::SetMode(AdsMode::Finish);
            Application::SetPlatform(c.platform);
            Application::SetInternetOverride(c.internet);
            StartAndLose(cause);
            EXPECT_EQ(state(), GameController::GState::OVER);
            EXPECT_FALSE(panel().isActiveInTree());
            EXPECT_TRUE(game().gameOverPanel->isActiveInTree());
            const UiElement* said = Visible("gameOverCauseText");
            ASSERT_NE(said, nullptr);
            EXPECT_EQ(said->text, text);
            EXPECT_EQ(Visible("watchVideoButton"), nullptr);
        }
}

TEST_F(WatchVideoTest, AnOutcomeArrivingAfterTheOfferWasDeclinedChangesNothing) {
    StartAndLose(Cause::Time);
    AdsService::SetMode(AdsMode::Ready);  // the video is still to come
    AdsManager::instance->onRewardedVideoEvent.RemoveAllListeners();
    AdsManager::instance->onRewardedVideoEvent.AddListener(&offer(), &WatchVideo::OnVideStatusChange);
    ASSERT_TRUE(Tap("closeButton"));
    offer().OnVideStatusChange(AdsManager::RVStatus::FINISHED);
    Seconds(3.f);
    EXPECT_EQ(state(), GameController::GState::OVER);
    EXPECT_EQ(game().timeLeft, 0);
}

}  // namespace
