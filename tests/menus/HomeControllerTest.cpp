// The home screen: the chest countdown and its open button, the shake and
// the gift panel, the interstitial at every third launch, resuming the app,
// and the settings panel's copies.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "content/Persistent.h"
#include "core/ads/AdsService.h"
#include "core/platform/Application.h"
#include "core/platform/Preferences.h"
#include "tests/menus/HomeSceneFixture.h"

namespace {

struct CountDownCase {
    const char* what;
    double secondsAhead;    // the stored chest moment, from now
    const char* text;       // the countdown while waiting ("" when ready)
};
std::ostream& operator<<(std::ostream& os, const CountDownCase& c) { return os << c.what; }

class ChestCountDown : public HomeSceneTest, public ::testing::WithParamInterface<CountDownCase> {};

TEST_P(ChestCountDown, ShowsTheTimeLeftUntilTheMomentThenTheOpenButton) {
    const CountDownCase c = GetParam();
    StartHome(c.secondsAhead);
    const bool waiting = *c.text != '\0';
    EXPECT_EQ(Shown("chestCountDownText"), waiting);
    EXPECT_EQ(Shown("chestOpenButton"), !waiting);
    if (waiting) {
        EXPECT_EQ(CountDown(), c.text);
    }
}

constexpr double kDay = 86400.0;
INSTANTIATE_TEST_SUITE_P(
    Moments, ChestCountDown,
    ::testing::Values(CountDownCase{"one day", kDay, "24:00:00"},
                      CountDownCase{"a day but a second", kDay - 1.0, "23:59:59"},
                      CountDownCase{"half an hour and ten seconds", 30 * 60 + 10, "00:30:10"},
                      CountDownCase{"one hour", 3600.0, "01:00:00"},
                      CountDownCase{"one second", 1.0, "00:00:01"},
                      // A chest opened with the clock ahead waits a day from now, no more.
                      CountDownCase{"three days", 3 * kDay - 1.0, "24:00:00"},
                      CountDownCase{"far in the future", 10000 * kDay, "24:00:00"},
                      CountDownCase{"the last moment of the calendar", 3.2e11, "24:00:00"},
                      CountDownCase{"this very moment", 0.0, ""},
                      CountDownCase{"far in the past", -400 * kDay, ""}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(HomeSceneTest, TheMomentPassingWhileTheScreenIsOpenSwapsCountDownForTheButtonThatFrame) {
    StartHome(1.5);
    EXPECT_EQ(CountDown(), "00:00:01");
    SetClock(1.0);
    Frames(1);
    EXPECT_EQ(CountDown(), "00:00:00");  // half a second left reads as passed
    EXPECT_FALSE(Shown("chestCountDownText"));
    EXPECT_TRUE(Shown("chestOpenButton"));
}

TEST_F(HomeSceneTest, OpeningShakesTwoSecondsThenShowsTheOpenChestAndTheGiftPanel) {
    StartHome(-60.0);
    Click("chestOpenButton");
    EXPECT_FALSE(Shown("chestOpenButton"));
    EXPECT_FALSE(Shown("chestCountDownText"));
    EXPECT_TRUE(chestAnimator().GetBool("IsShaking"));
    Frames(1);
    EXPECT_EQ(chestAnimator().currentState(), "Shake");

    Frames(126);  // 1.98 s of game time
    EXPECT_TRUE(Shown("closedIcon"));
    EXPECT_EQ(GiftPanel(), nullptr);
    Frames(2);
    EXPECT_FALSE(Shown("closedIcon"));
    EXPECT_TRUE(Shown("openedIcon"));
    EXPECT_FALSE(chestAnimator().GetBool("IsShaking"));
    EXPECT_FALSE(chestAnimator().enabled());
    ASSERT_NE(GiftPanel(), nullptr);
    EXPECT_TRUE(GiftPanel()->isActiveInTree());
    // The open button stays away however often the screen ticks.
    Frames(10);
    EXPECT_FALSE(Shown("chestOpenButton"));
}

TEST_F(HomeSceneTest, ResumingTheAppShowsTheCountDownForOneTickThenDecidesAgain) {
    StartHome(-60.0);
    ASSERT_TRUE(Shown("chestOpenButton"));
    engine.SetSuspended(true);
    engine.SetSuspended(false);
    EXPECT_TRUE(Shown("chestCountDownText"));
    EXPECT_FALSE(Shown("chestOpenButton"));
    Frames(1);
    EXPECT_FALSE(Shown("chestCountDownText"));
    EXPECT_TRUE(Shown("chestOpenButton"));
}

// The wait is kept short in the file too, and again when the app comes back
// after the clock was put right.
TEST_F(HomeSceneTest, AChestWaitLongerThanADayIsCutToADayFromNow) {
    StartHome(30 * kDay);
    EXPECT_EQ(DataManager::GetInstance().GetLastChestOpened().lastDateTime, now.AddDays(1));
    DataManager::GetInstance().SetLastChestOpened(DailyChestData(now.AddDays(40)));
    SetClock(3600.0);
    engine.SetSuspended(true);
    engine.SetSuspended(false);
    Frames(1);
    EXPECT_EQ(CountDown(), "24:00:00");
    EXPECT_EQ(DataManager::GetInstance().GetLastChestOpened().lastDateTime, now.AddSeconds(3600.0).AddDays(1));
}

// Bringing the open button back while the gift panel is up would let one
// chest be opened, and paid, twice.
TEST_F(HomeSceneTest, ResumingWhileTheChestIsOpenLeavesTheOpenButtonAway) {
    StartHome(-60.0);
    Click("chestOpenButton");
    for (int frames : {10, 200}) {  // shaking, then the gift panel
        Frames(frames);
        engine.SetSuspended(true);
        engine.SetSuspended(false);
        Frames(1);
        EXPECT_FALSE(Shown("chestOpenButton")) << frames;
    }
}

TEST_F(HomeSceneTest, EachPressOfSettingsOpensOneMorePanelOnTheHomeCanvas) {
    StartHome(kDay);
    Click("settingsButton");
    Click("settingsButton");
    int panels = 0;
    for (Transform* child : home().homeCanvas->transform()->children())
        panels += child->sceneObject()->name == "SettingsPanel" ? 1 : 0;
    EXPECT_EQ(panels, 2);
}

TEST_F(HomeSceneTest, ShopLeadsToTheShopSceneAndPlayIsInertWhileThatFadeRuns) {
    Scenes::Register("ShopLevel", [] {});
    StartHome(kDay);
    Click("shopButton");
    Click("playButton");
    for (int i = 0; i < 100 && engine.activeScene()->name() == "HomeLevel"; ++i) Frames(1);
    EXPECT_EQ(engine.activeScene()->name(), "ShopLevel");
}

// Launches counted by the splash; the home screen tries an interstitial when
// the count has passed 2 and starts counting again.
TEST(HomeInterstitial, TriedAtTheFirstHomeScreenOfEveryThirdLaunch) {
    TempDataFolder data;
    // A phone: the ads service is initialised only there.
    Application::SetPlatform(Platform::Android);
    AdsService::SetMode(AdsMode::Ready);
    Application::SetInternetOverride(true);
    std::vector<int> tried;
    for (int launch = 1; launch <= 9; ++launch) {
        Engine engine;
        RegisterMenuScenes();
        ASSERT_TRUE(engine.LoadFirstScene("Splash"));
        for (int i = 0; i < 400 && engine.activeScene()->name() != "HomeLevel"; ++i) engine.Frame(1.f / 64.f);
        ASSERT_EQ(engine.activeScene()->name(), "HomeLevel");
        engine.Frame(1.f / 64.f);
        if (AdsService::isShowing()) tried.push_back(launch);
        // A later return to the home screen in the same launch finds the count at 0.
        if (launch == 3) {
            EXPECT_EQ(DataManager::GetInstance().GetVideoAdCount(), 0);
        }
        AdsService::Reset();
        AdsService::SetMode(AdsMode::Ready);
    }
    EXPECT_EQ(tried, (std::vector<int>{3, 6, 9}));
    AdsService::Reset();
    Application::ClearInternetOverride();
    Application::SetPlatform(Platform::Other);
}

}  // namespace
