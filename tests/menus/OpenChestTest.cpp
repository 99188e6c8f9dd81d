// The chest's gifts: the draw, the pictures revealed in their order, and
// collecting (gold and powers credited once, the next chest a day ahead).

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/Files.h"
#include "core/platform/Random.h"
#include "menus/OpenChest.h"
#include "tests/menus/HomeSceneFixture.h"

namespace {

using Gift = OpenChest::ChestGift;

TEST(ChestGiftDraw, TwoComesUpForAGiftAtEveryEdgeOfEachRange) {
    struct Case {
        const char* what;
        int draw;       // what every draw gives; -1: the top of its range
        Gift expected;
    };
    const Gift onlyGoldAndSlow{true, false, true, false, false, false};
    const Case cases[] = {
        {"the bottom of every range", 0, onlyGoldAndSlow},
        {"one", 1, onlyGoldAndSlow},
        {"two", 2, Gift{true, true, true, true, true, true}},
        {"the top of every range", -1, Gift{true, true, true, true, true, false}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> ranges;
        const Gift gift = OpenChest::DrawChestGift([&](int lo, int hi) {
            ranges.emplace_back(lo, hi);
            return c.draw < 0 ? hi - 1 : c.draw;
        });
        EXPECT_EQ(gift, c.expected) << c.what;
        // Ghost, shield and freeze from 0..2, then the centre shot from 0..3.
        EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{0, 3}, {0, 3}, {0, 3}, {0, 4}})) << c.what;
    }
}

class OpenChestTest : public HomeSceneTest {
protected:
    // A due chest opened; waits until its gift panel is there.
    void OpenDueChest(uint64_t seed) {
        Random::Seed(seed);
        StartHome(-60.0);
        Click("chestOpenButton");
        Frames(128);
        ASSERT_NE(GiftPanel(), nullptr);
    }
    static OpenChest& panel() { return *GiftPanel()->Find<OpenChest>(); }
    static std::array<bool, 6> PicturesShown() {
        const OpenChest& p = panel();
        const std::array<const Ref<SceneObject>*, 6> pictures{&p.goldPanel,   &p.ghostPanel,  &p.slowPanel,
                                                              &p.shieldPanel, &p.freezePanel, &p.centerPanel};
        std::array<bool, 6> shown{};
        for (size_t i = 0; i < 6; ++i) shown[i] = (*pictures[i])->isActive();
        return shown;
    }
    static std::array<bool, 6> Flags(const Gift& g) {
        return {g.goldGift, g.ghostGift, g.slowGift, g.shieldGift, g.freezeGift, g.centerGift};
    }
    // The gifts the panel draws after Random::Seed(seed).
    static Gift DrawnWithSeed(uint64_t seed) {
        Random::Seed(seed);
        return OpenChest::DrawChestGift(&Random::Range);
    }
};

TEST_F(OpenChestTest, TheSeedFixesTheGiftsAndThePicturesComeOneByOneInTheirOrder) {
    // A seed whose chest holds a gift that is not always there, and misses one.
    uint64_t seed = 1;
    while (seed < 200) {
        const auto f = Flags(DrawnWithSeed(seed));
        if ((f[1] || f[3] || f[4] || f[5]) && !(f[1] && f[3] && f[4] && f[5])) break;
        ++seed;
    }
    const Gift expected = DrawnWithSeed(seed);
    OpenDueChest(seed);
    Frames(1);  // the panel's first tick draws
    EXPECT_EQ(panel().gifts(), expected);

    // Picture k is set 0.2 s after picture k - 1; pictures of gifts not won stay away.
    const std::array<bool, 6> won = Flags(expected);
    for (int step = 1; step <= 6; ++step) {
        Frames(13);  // 0.203 s
        const std::array<bool, 6> shown = PicturesShown();
        for (int k = 0; k < 6; ++k) EXPECT_EQ(shown[size_t(k)], k < step && won[size_t(k)]) << "step " << step << " picture " << k;
    }
}

TEST_F(OpenChestTest, CollectCreditsWhatWasDrawnOnceAndSetsTheNextChestADayAhead) {
    DataManager& store = DataManager::GetInstance();
    store.SetGoldStorage(250);
    const PowersData before = store.GetPowersData();
    const Gift expected = DrawnWithSeed(5);
    OpenDueChest(5);
    Frames(20);  // not every picture is revealed yet: the press still credits every gift
    EXPECT_EQ(store.GetGoldStorage(), 250);  // nothing while the panel is merely shown

    SetClock(0.5);
    Click("collectChestButton");
    EXPECT_FALSE(panel().collectChestButton->isActive());
    EXPECT_EQ(store.GetGoldStorage(), 350);
    const PowersData after = store.GetPowersData();
    EXPECT_EQ(after.ghostArrowCount, before.ghostArrowCount + (expected.ghostGift ? 1 : 0));
    EXPECT_EQ(after.slowMotionCount, before.slowMotionCount + 1);
    EXPECT_EQ(after.targetsShieldCount, before.targetsShieldCount + (expected.shieldGift ? 1 : 0));
    EXPECT_EQ(after.freezeAllCount, before.freezeAllCount + (expected.freezeGift ? 1 : 0));
    EXPECT_EQ(after.centerShootCount, before.centerShootCount + (expected.centerGift ? 1 : 0));
    EXPECT_EQ(after.ghostPrice, before.ghostPrice);

    // The pictures go one by one; about 1.4 s after the press the panel is
    // gone and the chest waits a day from the press.
    Frames(83);  // 1.3 s
    ASSERT_NE(GiftPanel(), nullptr);
    EXPECT_FALSE(panel().goldPanel->isActive());
    Frames(13);
    EXPECT_EQ(GiftPanel(), nullptr);
    EXPECT_EQ(store.GetLastChestOpened().lastDateTime, now.AddSeconds(0.5).AddDays(1.0));
    EXPECT_TRUE(Shown("closedIcon"));
    EXPECT_FALSE(Shown("openedIcon"));
    EXPECT_TRUE(chestAnimator().enabled());
    EXPECT_TRUE(Shown("chestCountDownText"));
    EXPECT_FALSE(Shown("chestOpenButton"));
    SetClock(1.0);
    Frames(1);
    EXPECT_EQ(CountDown(), "23:59:59");
    EXPECT_EQ(store.GetGoldStorage(), 350);  // credited once
}

// A phone closing the app just after the press (before the panel has closed)
// must not find the chest due again at the next start.
TEST_F(OpenChestTest, TheNextChestIsOnRecordWithTheGiftsBeforeThePanelCloses) {
    OpenDueChest(5);
    Frames(80);
    SetClock(0.5);
    Click("collectChestButton");
    EXPECT_EQ(DataManager::GetInstance().GetLastChestOpened().lastDateTime, now.AddSeconds(0.5).AddDays(1.0));
    EXPECT_EQ(DataManager::GetInstance().GetGoldStorage(), 100);
    // The next start, with the panel never closed: a countdown, no button.
    DataManager::ResetForTests();
    ASSERT_TRUE(engine.LoadFirstScene("HomeLevel"));
    Frames(1);
    EXPECT_TRUE(Shown("chestCountDownText"));
    EXPECT_FALSE(Shown("chestOpenButton"));
}

// With its moment unsaved the chest would pay again at every start: it pays nothing.
TEST_F(OpenChestTest, AChestWhoseNextMomentCannotBeSavedPaysNothing) {
    const PowersData before = DataManager::GetInstance().GetPowersData();
    OpenDueChest(5);
    Frames(80);
    Files::SetUnreadableForTests(DataManager::dailyChestDataPath);
    DataManager::ResetForTests();  // unreadable from this start on
    Click("collectChestButton");
    Files::SetUnreadableForTests("");
    EXPECT_EQ(DataManager::GetInstance().GetGoldStorage(), 0);
    EXPECT_EQ(DataManager::GetInstance().GetPowersData(), before);
}

TEST_F(OpenChestTest, AStoredAmountAtTheTopOfTheRangeStaysThere) {
    DataManager::GetInstance().SetGoldStorage(2147483600);
    OpenDueChest(3);
    Frames(2);
    Click("collectChestButton");
    EXPECT_EQ(DataManager::GetInstance().GetGoldStorage(), 2147483647);
}

}  // namespace
