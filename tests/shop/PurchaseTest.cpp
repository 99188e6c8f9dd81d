// A purchase is one step: the item is saved and then the gold is taken, or
// nothing happens and the shop says so; and nothing is sold that cannot be kept.

#include <climits>
#include <string>
#include <vector>

#include "core/platform/Files.h"
#include "tests/shop/ShopFixture.h"

namespace {

class Purchase : public ShopTest {
protected:
    void TearDown() override {
        Files::SetUnreadableForTests("");
        Files::SetWriteFaultForTests(Files::WriteFault::None);
        ShopTest::TearDown();
    }
    bool StatusShown() { return shop().videoStatusText->sceneObject()->isActiveInTree(); }
};

// An item file unreadable this run takes no writes, and a full disk takes
// none at all: either way no gold goes for an item that was not kept.
TEST_F(Purchase, AnItemThatCouldNotBeSavedChargesNothingAndSaysSo) {
    const struct {
        const char* name;
        bool bow;
        bool fullDisk;
    } cases[] = {{"bow, its file unreadable", true, false},
                 {"bow, disk full", true, true},
                 {"power, its file unreadable", false, false},
                 {"power, disk full", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataManager::ResetForTests();
        data().SetGoldStorage(5000);
        data().SetBoughtBow(1);
        PowersData powers = DataManager::DefaultPowers();
        data().SavePowersData(powers);
        Open();
        const std::string& file = c.bow ? DataManager::bowsDataPath : DataManager::powersDataPath;
        if (c.fullDisk) Files::SetWriteFaultForTests(Files::WriteFault::FailWrite);
        else Files::SetUnreadableForTests(file);
        if (c.bow) {
            Press(shop().rightButton);
            Press(shop().buyButton);
        } else {
            Press(shop().powerSlowBuyButton);
        }
        Files::SetUnreadableForTests("");
        Files::SetWriteFaultForTests(Files::WriteFault::None);
        EXPECT_EQ(data().GetGoldStorage(), 5000);
        EXPECT_TRUE(StatusShown());
        EXPECT_EQ(shop().videoStatusText->text, "could not save, nothing was charged");
        EXPECT_FALSE(data().GetAllBows()[1].isBought);
        EXPECT_EQ(data().GetPowersData().slowMotionCount, powers.slowMotionCount);
        Frames(97);  // 1.5 s and a frame
        EXPECT_FALSE(StatusShown());
        EXPECT_TRUE(shop().watchVideoButton->interactable);
    }
}

// bows.json may list more bows than the saved list holds records for.
TEST_F(Purchase, ABowWithoutASavedRecordIsShownButNeverSold) {
    Open(100000);
    BowData extra = shop().bows.back();
    extra.bowID = int(shop().bows.size()) + 1;
    extra.bowPrice = 10;
    shop().bows.push_back(extra);
    shop().bowNames.push_back("Extra");
    while (shop().currentBow() < extra.bowID) Press(shop().rightButton);
    EXPECT_EQ(shop().bowNumberText->text, std::to_string(extra.bowID) + " / " + std::to_string(extra.bowID));
    EXPECT_FALSE(Shown(shop().buyButton));
    EXPECT_FALSE(Shown(shop().equipButton));
    const std::vector<BowSavedData> before = data().GetAllBows();
    shop().BuyBow();  // as a stale binding might
    EXPECT_EQ(data().GetGoldStorage(), 100000);
    EXPECT_EQ(data().GetAllBows(), before);
    EXPECT_EQ(data().GetBowSelectedID(), 1);
    EXPECT_FALSE(data().SetBoughtBow(extra.bowID));
    EXPECT_EQ(data().GetBowSelectedID(), 1);
}

TEST_F(Purchase, APowerCountAtItsLargestIsNotChargedFor) {
    PowersData powers = data().GetPowersData();
    powers.ghostArrowCount = INT_MAX;
    data().SavePowersData(powers);
    Open(1000);
    Settle();
    Press(shop().powerGhostBuyButton);
    EXPECT_EQ(data().GetGoldStorage(), 1000);
    EXPECT_EQ(data().GetPowersData().ghostArrowCount, INT_MAX);
    EXPECT_EQ(shop().goldText->color, red);  // the flash
    Frames(130);
    Press(shop().powerSlowBuyButton);  // the others still sell
    EXPECT_EQ(data().GetGoldStorage(), 1000 - powers.slowPrice);
}

}  // namespace
