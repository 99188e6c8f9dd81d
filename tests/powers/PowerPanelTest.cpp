// The power panel as a player meets it in Level02: each press spends one and
// saves at once, the timed powers run 8 s of game time and lock their
// buttons, a spent power asks for a video instead, and the bow decides which
// buttons show.

#include <string>

#include "tests/powers/LevelSceneFixture.h"

namespace {

using CVPower = PowerController::CVPower;

struct TimedPower {
    const char* button;
    CVPower power;
    int PowersData::*count;
    bool* flagA;
    bool* flagB;
    float lockSeconds;
};

const TimedPower kTimed[] = {
    {"slowMotionButton", CVPower::SLOWMOTION, &PowersData::slowMotionCount, &TargetController::inSlowMotion,
     &BShController::inSlowMotion, 8.f},
    {"targetsShieldButton", CVPower::TARGETSSHIELD, &PowersData::targetsShieldCount, &TargetController::inShield,
     &AnimalController::inShield, 8.f},
    {"freezeAllButton", CVPower::FREEZEALL, &PowersData::freezeAllCount, &TargetController::inFreeze,
     &BShController::inFreeze, 8.f},
};

Button* ButtonNamed(const std::string& name) {
    SceneObject* go = Scenes::activeScene()->Find(name);
    return go ? go->Find<Button>() : nullptr;
}

class PowerPanelTest : public LevelSceneTest {};

TEST_F(PowerPanelTest, EachTimedPowerSpendsOneSavesAndRunsEightSecondsOfGameTime) {
    Start();
    for (const TimedPower& p : kTimed) {
        SCOPED_TRACE(p.button);
        const int before = Saved().*p.count;
        ASSERT_TRUE(Tap(p.button));
        EXPECT_EQ(Saved().*p.count, before - 1);  // paid at the press, on disk
        EXPECT_EQ(powers().powersData.*p.count, before - 1);
        EXPECT_TRUE(*p.flagA);
        EXPECT_TRUE(*p.flagB);
        EXPECT_FALSE(ButtonNamed(p.button)->interactable);
        // A pause stops the power's clock: 8 s of game time, not of real time.
        game().PauseGame();
        Seconds(10.f);
        game().ResumeGame();
        EXPECT_TRUE(*p.flagA);
        Seconds(p.lockSeconds - 0.25f);
        EXPECT_TRUE(*p.flagA);
        EXPECT_FALSE(ButtonNamed(p.button)->interactable);
        Seconds(0.5f);
        EXPECT_FALSE(*p.flagA);
        EXPECT_FALSE(*p.flagB);
        EXPECT_TRUE(ButtonNamed(p.button)->interactable);
    }
}

TEST_F(PowerPanelTest, TheCentreShotScoresOneCentreHitAfterASecondAndLocksForTwo) {
    Start();
    const int before = Saved().centerShootCount;
    ASSERT_TRUE(Tap("centerShootButton"));
    EXPECT_EQ(Saved().centerShootCount, before - 1);
    EXPECT_FALSE(ButtonNamed("centerShootButton")->interactable);
    Seconds(0.9f);
    EXPECT_EQ(game().centerShoot, 0);
    Seconds(0.2f);
    EXPECT_EQ(game().centerShoot, 1);
    EXPECT_EQ(game().goldEarned, 0);  // no arrow flew, no gold
    EXPECT_FALSE(ButtonNamed("centerShootButton")->interactable);
    Seconds(1.f);
    EXPECT_TRUE(ButtonNamed("centerShootButton")->interactable);
    EXPECT_EQ(game().centerShoot, 1);
}

TEST_F(PowerPanelTest, OverlappingPowersEachClearOnlyTheirOwnFlags) {
    Start();
    ASSERT_TRUE(Tap("freezeAllButton"));
    Seconds(5.f);
    ASSERT_TRUE(Tap("slowMotionButton"));
    Seconds(3.1f);  // freeze over at its 8 s, slow motion still on
    EXPECT_FALSE(TargetController::inFreeze);
    EXPECT_TRUE(TargetController::inSlowMotion);
    Seconds(5.f);
    EXPECT_FALSE(TargetController::inSlowMotion);
}

TEST_F(PowerPanelTest, TheGhostMakesTheArrowOnTheBowAGhostOnceThenAsksForAVideo) {
    Start();
    ArrowController* arrow = ArrowController::currentArrow.get();
    ASSERT_NE(arrow, nullptr);
    const int before = Saved().ghostArrowCount;
    ASSERT_TRUE(Tap("ghostArrowButton"));
    EXPECT_TRUE(arrow->inGhostMode);
    EXPECT_EQ(Saved().ghostArrowCount, before - 1);
    EXPECT_TRUE(ButtonNamed("ghostArrowButton")->interactable);  // never locked

    // Again for the same arrow: a video, not a second ghost; a finished one adds one.
    ASSERT_TRUE(Tap("ghostArrowButton"));
    Frames(2);
    EXPECT_EQ(Saved().ghostArrowCount, before);
    EXPECT_EQ(powers().ghostArrowCount->text, std::to_string(before));
}

TEST_F(PowerPanelTest, ABowShowsTheButtonsOfItsOwnPowersOnly) {
    Start([](const BowPower& p) { return p.ghostArrow && p.slowMotion && !p.targetsShield && !p.freezeAll &&
                                         !p.centerShoot; });
    EXPECT_NE(Visible("ghostArrowButton"), nullptr);
    EXPECT_NE(Visible("slowMotionButton"), nullptr);
    for (const char* absent : {"targetsShieldButton", "freezeAllButton", "centerShootButton"})
        EXPECT_EQ(Visible(absent), nullptr) << absent;
    // The two sit together at the right end, thumb-sized.
    const UiElement* slow = Visible("slowMotionButton");
    const UiElement* ghost = Visible("ghostArrowButton");
    EXPECT_GT(slow->rect.x, ghost->rect.x);
    EXPECT_LT(slow->rect.x - ghost->rect.x, 2.f * slow->rect.width);
    EXPECT_GE(slow->rect.width, 140.f);
}

TEST_F(PowerPanelTest, ASpentPowerShowsPlusAndItsPressOnlyAsksForAVideo) {
    DataManager::GetInstance();  // the files exist before the counts are set
    Start();
    PowersData counts = Saved();
    counts.slowMotionCount = 1;
    counts.freezeAllCount = -2;  // a damaged negative count reads as spent too
    DataManager::GetInstance().SavePowersData(counts);
    powers().powersData = counts;
    AdsService::SetMode(AdsMode::Skip);

    ASSERT_TRUE(Tap("slowMotionButton"));
    Seconds(8.5f);
    EXPECT_EQ(powers().slowMotionCount->text, "+");
    EXPECT_EQ(Saved().slowMotionCount, 0);
    EXPECT_NE(Visible("VideoMark"), nullptr);

    // Spent: the press asks for a video and uses nothing; skipped, it adds nothing.
    ASSERT_TRUE(Tap("slowMotionButton"));
    EXPECT_FALSE(TargetController::inSlowMotion);
    EXPECT_TRUE(ButtonNamed("slowMotionButton")->interactable);
    Frames(1);
    ASSERT_NE(Visible("videoStatusText"), nullptr);
    EXPECT_EQ(powers().videoStatusText->text, "sorry no video found...");
    EXPECT_EQ(Saved().slowMotionCount, 0);
    Seconds(1.1f);
    EXPECT_EQ(Visible("videoStatusText"), nullptr);

    // Finished: one more, saved and shown, and still no slow motion.
    AdsService::SetMode(AdsMode::Finish);
    ASSERT_TRUE(Tap("freezeAllButton"));
    EXPECT_EQ(powers().videoStatusText->text, "looking for video...");
    Frames(1);
    EXPECT_EQ(Saved().freezeAllCount, -1);
    EXPECT_EQ(powers().freezeAllCount->text, "+");
    EXPECT_EQ(Visible("videoStatusText"), nullptr);
    ASSERT_TRUE(Tap("slowMotionButton"));
    Frames(1);
    EXPECT_EQ(Saved().slowMotionCount, 1);
    EXPECT_EQ(powers().slowMotionCount->text, "1");
    EXPECT_FALSE(TargetController::inSlowMotion);
}

TEST_F(PowerPanelTest, ARefillThatCannotBeShownSaysWhyAndChangesNothing) {
    struct Case {
        const char* what;
        AdsMode mode;
        const char* text;
    };
    const Case cases[] = {
        {"no video ready", AdsMode::None, "sorry no video found..."},
        {"video failed", AdsMode::Fail, "sorry no video found..."},
    };
    Start();
    PowersData counts = Saved();
    counts.centerShootCount = 0;
    DataManager::GetInstance().SavePowersData(counts);
    powers().powersData = counts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdsService::SetMode(c.mode);
        AdsManager::instance->onRewardedVideoEvent.RemoveAllListeners();
        ASSERT_TRUE(Tap("centerShootButton"));
        Frames(1);
        EXPECT_EQ(powers().videoStatusText->text, c.text);
        ASSERT_NE(Visible("videoStatusText"), nullptr);
        EXPECT_FALSE(AdsManager::instance->onRewardedVideoEvent.empty());
        Seconds(1.1f);
        EXPECT_EQ(Visible("videoStatusText"), nullptr);
        EXPECT_EQ(Saved().centerShootCount, 0);
        EXPECT_EQ(game().centerShoot, 0);
    }
}

// Where no video can show, a spent power reads "0" with no video mark and
// its press offers nothing; the "+" and the mark come back with the network.
TEST_F(PowerPanelTest, WhereNoVideoCanShowASpentPowerReadsZeroAndOffersNothing) {
    struct Case {
        const char* what;
        Platform platform;
        bool internet;
    };
    for (const Case c : {Case{"desktop", Platform::Other, true}, Case{"phone offline", Platform::Android, false}}) {
        SCOPED_TRACE(c.what);
        engine.reset();  // one level game per case
        AdsService::Reset();
        AdsService::SetMode(AdsMode::Finish);
        Application::SetPlatform(c.platform);
        Application::SetInternetOverride(c.internet);
        PowersData counts = DataManager::GetInstance().GetPowersData();
        counts.centerShootCount = 0;
        DataManager::GetInstance().SavePowersData(counts);
        Start();
        EXPECT_EQ(powers().centerShootCount->text, "0");
        EXPECT_EQ(Visible("VideoMark"), nullptr);
        ASSERT_TRUE(Tap("centerShootButton"));
        Frames(2);
        EXPECT_EQ(Visible("videoStatusText"), nullptr);
        EXPECT_TRUE(AdsManager::instance->onRewardedVideoEvent.empty());
        EXPECT_EQ(Saved().centerShootCount, 0);
        EXPECT_EQ(game().centerShoot, 0);
        if (c.platform == Platform::Android) {
            Application::SetInternetOverride(true);
            Frames(2);
            EXPECT_EQ(powers().centerShootCount->text, "+");
            EXPECT_NE(Visible("VideoMark"), nullptr);
        }
    }
}

TEST_F(PowerPanelTest, LeavingTheLevelEndsARunningPowerSoTheNextLevelStartsWithout) {
    Start();
    ASSERT_TRUE(Tap("slowMotionButton"));
    ASSERT_TRUE(Tap("targetsShieldButton"));
    Seconds(2.f);
    const GameController* before = &game();
    game().RestartGame();
    for (int i = 0; i < 64 * 8 && (GameController::instance.get() == before || !GameController::IsPlaying()); ++i)
        Frames(1);
    ASSERT_NE(GameController::instance.get(), before);
    ASSERT_TRUE(GameController::IsPlaying());
    EXPECT_FALSE(TargetController::inSlowMotion);
    EXPECT_FALSE(BShController::inSlowMotion);
    EXPECT_FALSE(TargetController::inShield);
    EXPECT_FALSE(AnimalController::inShield);
    EXPECT_TRUE(ButtonNamed("slowMotionButton")->interactable);
}

}  // namespace
