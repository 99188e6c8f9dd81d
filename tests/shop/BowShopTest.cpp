// The bow half of the shop: browsing, buying with the gold as it stands,
// equipping, the price colours, the gold count-up and flash, and bow lists
// that an old or damaged file leaves inconsistent.

#include <filesystem>
#include <vector>

#include "core/animation/Animator.h"
#include "core/platform/Files.h"
#include "core/render/Render.h"
#include "data/RecordCodec.h"
#include "tests/shop/ShopFixture.h"

namespace {

// The shop keeps one bow equipped, so the tests expect 1 here after any purchase, change or
// repair.
int SelectedCount(const std::vector<BowSavedData>& list) {
    int n = 0;
    for (const BowSavedData& b : list) n += b.isSelected ? 1 : 0;
    return n;
}

// Returns the renderer's own pointer. Comparing it with the shop's image checks that both use the
// same sprite object, not merely a similar one.
const std::shared_ptr<const Sprite>& PictureOf(const Ref<SceneObject>& object) {
    return object->Find<SpriteRenderer>()->sprite;
}

TEST_F(ShopTest, AFreshInstallOpensOnTheEquippedFirstBow) {
    Open();
    EXPECT_EQ(shop().currentBow(), 1);
    EXPECT_FALSE(Shown(shop().leftButton));
    EXPECT_TRUE(Shown(shop().rightButton));
    EXPECT_FALSE(Shown(shop().buyButton));
    ASSERT_TRUE(Shown(shop().equipButton));
    EXPECT_EQ(LabelOf(shop().equipButton), "Equiped");
    // The button stays visible on the equipped bow as a label, but cannot be pressed.
    EXPECT_FALSE(shop().equipButton->interactable);
    EXPECT_EQ(shop().goldText->text, "0");
    EXPECT_EQ(shop().bonusText->text, "Bonus: " + std::to_string(bow(1).bowPower.arrowBonus));
    EXPECT_EQ(shop().ghostArrowText->text, bow(1).bowPower.ghostArrow ? "Yes" : "No");
    EXPECT_EQ(shop().centerShootText->text, bow(1).bowPower.centerShoot ? "Yes" : "No");
    EXPECT_EQ(shop().bowImage->sprite, PictureOf(bow(1).bowObject));
    EXPECT_EQ(shop().arrowImage->sprite, PictureOf(bow(1).arrowData.arrowObject));
}

TEST_F(ShopTest, BrowsingStopsAtBothEndsAndDrawsEachBow) {
    Open();
    const int n = int(shop().bows.size());
    // Three bows are needed so that at least one in the middle shows both arrows.
    ASSERT_GE(n, 3);
    for (int id = 2; id <= n; ++id) {
        Press(shop().rightButton);
        EXPECT_EQ(shop().currentBow(), id);
        EXPECT_TRUE(Shown(shop().leftButton));
        EXPECT_EQ(Shown(shop().rightButton), id < n) << "bow " << id;
        EXPECT_EQ(shop().bowImage->sprite, PictureOf(bow(id).bowObject)) << "bow " << id;
        EXPECT_EQ(shop().arrowImage->sprite, PictureOf(bow(id).arrowData.arrowObject)) << "bow " << id;
        EXPECT_EQ(shop().targetsShieldText->text, bow(id).bowPower.targetsShield ? "Yes" : "No") << "bow " << id;
        EXPECT_EQ(shop().freezAllText->text, bow(id).bowPower.freezeAll ? "Yes" : "No") << "bow " << id;
    }
    // Asked for the next one at the last bow, the shop keeps the last bow.
    shop().ChangeBowsView(1);
    // The call above goes past the hidden button, so this shows that ChangeBowsView keeps the
    // range itself and does not rely on the button being out of reach.
    EXPECT_EQ(shop().currentBow(), n);
    EXPECT_FALSE(Shown(shop().rightButton));
    for (int id = n - 1; id >= 1; --id) Press(shop().leftButton);
    EXPECT_EQ(shop().currentBow(), 1);
    EXPECT_FALSE(Shown(shop().leftButton));
    shop().ChangeBowsView(-1);
    EXPECT_EQ(shop().currentBow(), 1);
}

// The price of an unbought bow is white when the gold covers it, red when not.
TEST_F(ShopTest, ABowPriceIsWhiteWhenAffordableAndRedWhenNot) {
    struct Case { int goldOffset; Color color; };
    // With a price of 300 the gold is 300, 301 and 299, so the colour changes exactly between 299
    // and 300.
    for (const Case c : {Case{0, white}, Case{1, white}, Case{-1, red}}) {
        const int price = 300;  // set for the test, whatever the authored one
        // The gold is stored before the shop opens, while the price is changed after it, on the
        // shop's own list, and before browsing draws the button.
        data().SetGoldStorage(price + c.goldOffset);
        Open();
        shop().bows[1].bowPrice = price;
        Press(shop().rightButton);
        ASSERT_TRUE(Shown(shop().buyButton));
        EXPECT_FALSE(Shown(shop().equipButton));
        EXPECT_EQ(LabelOf(shop().buyButton), "Buy: 300");
        EXPECT_EQ(ColorOf(shop().buyButton), c.color) << "gold " << price + c.goldOffset;
    }
}

struct BuyCase {
    int goldOffset;  // gold relative to the price
    bool bought;
};
// Runs as a ShopTest with a BuyCase as its parameter, so each case starts from a new fixture.
class BuyBowTest : public ShopTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(BuyBowTest, ABowIsBoughtOnlyWhenTheGoldCoversItsPrice) {
    const int price = 300;
    const int gold = price + GetParam().goldOffset;
    data().SetGoldStorage(gold);
    Open();
    shop().bows[1].bowPrice = price;
    // Lets the opening count-up finish, so that a 0 seen after the purchase means the count has
    // started again.
    Settle();
    // Copied after opening and before the purchase, so a refusal can be checked against the whole
    // list.
    const std::vector<BowSavedData> before = data().GetAllBows();
    Press(shop().rightButton);
    Press(shop().buyButton);

    const std::vector<BowSavedData> after = data().GetAllBows();
    if (GetParam().bought) {
        EXPECT_EQ(data().GetGoldStorage(), gold - price);
        EXPECT_TRUE(after[1].isBought);
        EXPECT_TRUE(after[0].isBought);
        // Buying also equips: the selection moves to bow 2, while bow 1 stays owned and loses its
        // selection.
        EXPECT_EQ(data().GetBowSelectedID(), 2);
        EXPECT_EQ(SelectedCount(after), 1);
        EXPECT_FALSE(Shown(shop().buyButton));
        EXPECT_EQ(LabelOf(shop().equipButton), "Equiped");
        EXPECT_FALSE(shop().equipButton->interactable);
        // The gold counts up from 0 again, to the new amount.
        EXPECT_EQ(shop().goldText->text, "0");
        Settle();
        EXPECT_EQ(shop().goldText->text, std::to_string(gold - price));
        // The bow equipped before is offered for equipping again.
        Press(shop().leftButton);
        EXPECT_EQ(LabelOf(shop().equipButton), "Equip");
        EXPECT_TRUE(shop().equipButton->interactable);
    } else {
        EXPECT_EQ(data().GetGoldStorage(), gold);
        // A refusal must leave every entry as it was, the equipped bow included.
        EXPECT_EQ(after, before);
        EXPECT_TRUE(Shown(shop().buyButton));
        EXPECT_EQ(shop().goldText->color, red);
    }
}
// The cases sit around the price of 300: 400 gold leaves 100, 300 leaves 0, and 299 is refused and
// stays 299.
INSTANTIATE_TEST_SUITE_P(Gold, BuyBowTest,
                         ::testing::Values(BuyCase{100, true}, BuyCase{0, true}, BuyCase{-1, false}),
                         [](const auto& info) {
                             // The names become part of the test names, which must be unique and
                             // free of signs, so the offset itself cannot be used.
                             const int o = info.param.goldOffset;
                             return o == 0 ? std::string("ExactlyThePrice")
                                           : o > 0 ? std::string("MoreThanThePrice") : std::string("OneLess");
                         });

TEST_F(ShopTest, ABowWithANegativePriceIsNeverSold) {
    Open(1000);
    // 1000 gold is more than -5, so a check of the gold alone would sell the bow and raise the
    // gold to 1005.
    shop().bows[1].bowPrice = -5;
    Press(shop().rightButton);
    Press(shop().buyButton);
    EXPECT_FALSE(data().GetAllBows()[1].isBought);
    EXPECT_EQ(data().GetGoldStorage(), 1000);
}

TEST_F(ShopTest, EquippingMovesTheOneSelection) {
    data().SetBoughtBow(3);  // bows 1 and 3 owned, 3 equipped
    Open();
    EXPECT_EQ(shop().currentBow(), 3);
    // From bow 3 two presses lead past bow 2, which is not owned, to bow 1.
    Press(shop().leftButton);
    Press(shop().leftButton);
    ASSERT_EQ(LabelOf(shop().equipButton), "Equip");
    Press(shop().equipButton);
    EXPECT_EQ(shop().currentBow(), 1);
    EXPECT_EQ(LabelOf(shop().equipButton), "Equiped");
    EXPECT_FALSE(shop().equipButton->interactable);
    const std::vector<BowSavedData> list = data().GetAllBows();
    EXPECT_EQ(data().GetBowSelectedID(), 1);
    EXPECT_EQ(SelectedCount(list), 1);
    // Equipping another bow moves the selection and not the ownership: bow 3 is still bought.
    EXPECT_TRUE(list[2].isBought);
}

TEST_F(ShopTest, TheGoldCountsUpTenAFrameAndEndsOnTheAmount) {
    Open(25);
    std::vector<std::string> shown{shop().goldText->text};
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        shown.push_back(shop().goldText->text);
    }
    // From 20 the last step is cut to 5 so the count does not overshoot, and the extra frame shows
    // that it then stays on 25.
    EXPECT_EQ(shown, (std::vector<std::string>{"0", "10", "20", "25", "25"}));
}

TEST_F(ShopTest, TooLittleGoldFlashesTheGoldForTwoSecondsAndOverlappingFlashesEndOnTheFirstColour) {
    Open(10);
    Settle();
    // Taken before any refusal. The second flash begins while the text is red, so restoring the
    // colour found at that moment would leave it red for good.
    const Color calm = shop().goldText->color;
    Animator* pulse = shop().goldPanel->Find<Animator>();
    ASSERT_NE(pulse, nullptr);
    EXPECT_FALSE(pulse->enabled());
    shop().bows[1].bowPrice = 300;
    Press(shop().rightButton);

    Press(shop().buyButton);
    EXPECT_EQ(shop().goldText->color, red);
    EXPECT_TRUE(pulse->enabled());
    Frames(64);  // one second in, refused again: the two seconds start over
    Press(shop().buyButton);
    // Two seconds are 128 frames. These 127 run well past the end of the first flash, so a text
    // still red shows that its timer was replaced; the two frames after them pass the end of the
    // second.
    Frames(64 + 63);
    EXPECT_EQ(shop().goldText->color, red);
    Frames(2);
    EXPECT_EQ(shop().goldText->color, calm);
    EXPECT_FALSE(pulse->enabled());
    EXPECT_EQ(data().GetGoldStorage(), 10);
}

// Bow lists as an old or damaged file may hold them: the shop equips an
// owned bow and keeps every bow that was owned.
struct ListCase {
    const char* name;
    std::vector<BowSavedData> list;
    // The id expected to be equipped after the repair, followed by the ids expected to be owned,
    // in ascending order.
    int equipped;
    std::vector<int> owned;
};
class DamagedBowListTest : public ShopTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(DamagedBowListTest, AnOwnedBowIsEquippedAndNoOwnedBowIsLost) {
    data();  // creates the files
    std::vector<BowSavedData> list = DataManager::DefaultBows();
    // Each entry replaces the default at its id - 1, so ids must lie between 1 and the length of
    // the list; bows not named keep their defaults.
    for (const BowSavedData& b : GetParam().list) list[size_t(b.bowID - 1)] = b;
    // Writes the file directly and not through the data manager, so the inconsistent list is on
    // disk when the shop opens.
    ASSERT_TRUE(Files::WriteAtomic(DataManager::bowsDataPath, RecordCodec::EncodeBows(list)));
    Open();
    EXPECT_EQ(data().GetBowSelectedID(), GetParam().equipped);
    EXPECT_EQ(shop().currentBow(), GetParam().equipped);
    EXPECT_EQ(LabelOf(shop().equipButton), "Equiped");
    std::vector<int> owned;
    for (const BowSavedData& b : data().GetAllBows())
        if (b.isBought) owned.push_back(b.bowID);
    EXPECT_EQ(owned, GetParam().owned);
    EXPECT_EQ(SelectedCount(data().GetAllBows()), 1);
}
// The entries read id, equipped, bought. An equipped bow that is not owned gives way to the owned
// bow 1; with none equipped, the owned bow 3 is taken; with none owned, bow 1 is both given and
// equipped. Bow 1 is spelled out in each case because the defaults already have it owned and
// equipped.
INSTANTIATE_TEST_SUITE_P(
    Lists, DamagedBowListTest,
    ::testing::Values(
        ListCase{"EquippedButNotBought", {{1, false, true}, {2, false, true}, {4, true, false}}, 1, {1, 2}},
        ListCase{"NoneEquipped", {{1, false, false}, {3, false, true}}, 3, {3}},
        ListCase{"NoneOwned", {{1, false, false}, {5, true, false}}, 1, {1}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST_F(ShopTest, TheHomeButtonFadesBackToTheHomeScreen) {
    Open();
    SceneObject* home = Scenes::activeScene()->Find("BackHome");
    ASSERT_NE(home, nullptr);
    Press(Ref<Button>(home->Find<Button>()));
    // Waits up to 192 frames, three seconds, for the fade and stops at the change of scene. The
    // active scene is asked for afresh each time, since it is replaced on the way.
    for (int i = 0; i < 64 * 3 && Scenes::activeScene()->name() != "HomeLevel"; ++i) Frames(1);
    EXPECT_EQ(Scenes::activeScene()->name(), "HomeLevel");
}

}  // namespace
