// The power half of the shop: single powers for gold, and the gold video
// with its limit and the moment the limit is lifted.

#include <string>
#include <vector>

#include "core/platform/Files.h"
#include "tests/shop/ShopFixture.h"

namespace {

using Powers = ShopController::Powers;

// Buys powers and watches videos by pressing the shop's own buttons, then checks stored data as
// well as the texts and colours on screen. Tests write gold, powers or the video record and set
// the fixed clock first, because the shop reads them when Open builds it; a second Open gives a
// new shop over the same stored data. The power tests loop over kRows, whose member pointers let
// one body serve each power. The video tests follow one record: gold earned in the current day,
// whether the limit is reached, and the moment the next day begins.
struct Row {
    Powers kind;
    int PowersData::*price;
    int PowersData::*count;
    Ref<Button> ShopController::*buy;
    Ref<Text> ShopController::*countText;
};
// The four pointers of a row must belong to the same power, since the tests pay through one and
// read the result through the others. Pointers into PowersData work on any copy of it: defaults,
// stored or modified.
const Row kRows[] = {
    {Powers::GHOST, &PowersData::ghostPrice, &PowersData::ghostArrowCount, &ShopController::powerGhostBuyButton,
     &ShopController::powerGhostText},
    {Powers::SLOW, &PowersData::slowPrice, &PowersData::slowMotionCount, &ShopController::powerSlowBuyButton,
     &ShopController::powerSlowText},
    {Powers::SHIELD, &PowersData::shieldPrice, &PowersData::targetsShieldCount, &ShopController::powerShieldBuyButton,
     &ShopController::powerShieldText},
    {Powers::FREEZE, &PowersData::freezePrice, &PowersData::freezeAllCount, &ShopController::powerFreezeBuyButton,
     &ShopController::powerFreezeText},
    {Powers::CENTER, &PowersData::centerPrice, &PowersData::centerShootCount, &ShopController::powerCenterBuyButton,
     &ShopController::powerCenterText},
};

TEST_F(ShopTest, AFreshInstallShowsTenOfEachPowerWithEveryPriceRed) {
    // Open without an amount leaves stored gold alone, here that of an empty data folder, too
    // little for any of the prices.
    Open();
    const PowersData stored = data().GetPowersData();
    for (const Row& r : kRows) {
        EXPECT_EQ((shop().*r.countText)->text, "10");
        EXPECT_EQ(LabelOf(shop().*r.buy), std::to_string(stored.*r.price));
        EXPECT_EQ(ColorOf(shop().*r.buy), red);
    }
}

TEST_F(ShopTest, EachPowerCostsItsStoredPriceAndAddsOne) {
    for (const Row& r : kRows) {
        const int price = DataManager::DefaultPowers().*r.price;
        // Both sides of the boundary: gold equal to the price must buy, one less must not.
        for (const int gold : {price, price - 1}) {
            SCOPED_TRACE("power " + std::to_string(int(r.kind)) + " with gold " + std::to_string(gold));
            // Each round starts from the defaults again, as the round before may have raised a
            // count and spent the gold.
            PowersData reset = DataManager::DefaultPowers();
            data().SavePowersData(reset);
            data().SetGoldStorage(gold);
            Open();
            // Counts stored elsewhere since the shop opened are kept.
            PowersData elsewhere = data().GetPowersData();
            // 3 differs from the default 10, so a shop that saved back the counts it read when
            // opening would be caught, even when another power is bought.
            elsewhere.ghostArrowCount = 3;
            data().SavePowersData(elsewhere);

            Press(shop().*r.buy);
            const PowersData after = data().GetPowersData();
            if (gold >= price) {
                // Ghost goes from the 3 stored above to 4; the others go from 10 to 11.
                EXPECT_EQ(after.*r.count, (r.kind == Powers::GHOST ? 3 : 10) + 1);
                EXPECT_EQ(after.ghostArrowCount, r.kind == Powers::GHOST ? 4 : 3);
                EXPECT_EQ(data().GetGoldStorage(), 0);
                EXPECT_EQ((shop().*r.countText)->text, std::to_string(after.*r.count));
                // The purchase took the last gold, so every price must turn red, not only that of
                // the power just bought.
                for (const Row& other : kRows) EXPECT_EQ(ColorOf(shop().*other.buy), red);
            } else {
                // The whole record is compared, so a refused purchase may not touch the other
                // powers either.
                EXPECT_EQ(after, elsewhere);
                EXPECT_EQ(data().GetGoldStorage(), gold);
                EXPECT_EQ(shop().goldText->color, red);
            }
        }
    }
}

TEST_F(ShopTest, StoredPricesAreChargedAndShownAndANegativeOneIsRefused) {
    PowersData stored = DataManager::DefaultPowers();
    stored.slowPrice = 150;
    // With a negative price a plain "gold >= price" check would pass, and charging it would raise
    // the gold from 10 to 60.
    stored.ghostPrice = -50;
    data().SavePowersData(stored);
    // 160 covers the changed price of 150, hence the white label, and leaves 10.
    Open(160);
    EXPECT_EQ(LabelOf(shop().powerSlowBuyButton), "150");
    EXPECT_EQ(ColorOf(shop().powerSlowBuyButton), white);
    Press(shop().powerSlowBuyButton);
    EXPECT_EQ(data().GetGoldStorage(), 10);
    Press(shop().powerGhostBuyButton);
    EXPECT_EQ(data().GetGoldStorage(), 10);
    EXPECT_EQ(data().GetPowersData().ghostArrowCount, 10);
}

// --- the gold video ---------------------------------------------------------

bool StatusShown(ShopController& s) { return s.videoStatusText->sceneObject()->isActiveInTree(); }

// Gold on the day's record before and after one more video, and whether that video closes the
// offer. Closing sets the count back to 0, so 180 + 60 is stored as 0 with the limit reached, not
// as 240.
struct PaidCase {
    int paidBefore;
    int paidAfter;
    bool closed;
};
class GoldVideoPayTest : public ShopTest, public ::testing::WithParamInterface<PaidCase> {};

TEST_P(GoldVideoPayTest, AFinishedVideoPaysSixtyAndTheFourthClosesTheOffer) {
    DailyAdGoldData record = data().GetLastDateTime();
    record.goldEarnedFromAd = GetParam().paidBefore;
    // The field holds the moment the next day begins, not the time of the video. It must lie ahead
    // of the clock when the shop opens, or the start would clear the earnings set above.
    record.lastDateTime = start.AddDays(1);  // as the last of them left it
    data().SetLastDateTime(record);
    Open(100);
    // Moving the clock by 30 s makes the new deadline differ from the one already stored, so the
    // check below proves that it was rewritten from the time of this video.
    DateTime::SetFixedNow(start.AddSeconds(30));
    Press(shop().watchVideoButton);
    // The outcome comes a frame later; until then the shop waits for it.
    EXPECT_TRUE(StatusShown(shop()));
    EXPECT_EQ(shop().videoStatusText->text, "looking for video...");
    EXPECT_FALSE(shop().watchVideoButton->interactable);
    Frames(1);

    EXPECT_EQ(data().GetGoldStorage(), 160);
    EXPECT_FALSE(StatusShown(shop()));
    EXPECT_TRUE(shop().watchVideoButton->interactable);
    const DailyAdGoldData after = data().GetLastDateTime();
    EXPECT_EQ(after.goldEarnedFromAd, GetParam().paidAfter);
    EXPECT_EQ(after.dailyLimitReached, GetParam().closed);
    EXPECT_EQ(after.lastDateTime, start.AddSeconds(30).AddDays(1));
    // The gold text counts towards the stored amount over several frames, so it is read only after
    // 160 / 10 + 2 = 18 of them.
    Settle();
    EXPECT_EQ(shop().goldText->text, "160");
}
INSTANTIATE_TEST_SUITE_P(Paid, GoldVideoPayTest,
                         ::testing::Values(PaidCase{0, 60, false}, PaidCase{120, 180, false}, PaidCase{180, 0, true}),
                         [](const auto& info) { return "After" + std::to_string(info.param.paidBefore); });

TEST_F(ShopTest, AClosedOfferAnswersEveryPressWithTheLimitText) {
    Open();
    for (int i = 0; i < 4; ++i) Watch();
    EXPECT_EQ(data().GetGoldStorage(), 240);
    Press(shop().watchVideoButton);
    EXPECT_TRUE(StatusShown(shop()));
    EXPECT_EQ(shop().videoStatusText->text, "daily limit reached!");
    EXPECT_FALSE(shop().watchVideoButton->interactable);
    EXPECT_EQ(data().GetGoldStorage(), 240);
    // At 1/64 s a frame, 1.5 s is 96 frames; the extra one lets the shop act on the end of the
    // wait.
    Frames(97);  // 1.5 s and a frame
    EXPECT_FALSE(StatusShown(shop()));
    EXPECT_TRUE(shop().watchVideoButton->interactable);
}

// One way for a video to end without pay. The case without internet keeps the ads mode on Finish,
// so only the missing connection can be what stops the payment.
struct FailCase {
    const char* name;
    AdsMode mode;
    bool internet;
    const char* text;
};
class GoldVideoFailTest : public ShopTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(GoldVideoFailTest, AVideoThatIsNotWatchedPaysNothingAndSaysWhy) {
    AdsService::SetMode(GetParam().mode);
    Application::SetInternetOverride(GetParam().internet);
    Open(100);
    const DailyAdGoldData before = data().GetLastDateTime();
    Watch();
    EXPECT_TRUE(StatusShown(shop()));
    EXPECT_EQ(shop().videoStatusText->text, GetParam().text);
    EXPECT_FALSE(shop().watchVideoButton->interactable);
    EXPECT_EQ(data().GetGoldStorage(), 100);
    EXPECT_EQ(data().GetLastDateTime(), before);
    // 1.5 s from the refusal, which some outcomes bring a frame later.
    Frames(94);
    // Watch ran one frame and 94 followed: 95 / 64 s is just under 1.5 s, so the text must still
    // be up.
    EXPECT_TRUE(StatusShown(shop()));
    // 98 frames in all, enough even when the refusal came in the first frame and its 96 were
    // counted from there.
    Frames(3);
    EXPECT_FALSE(StatusShown(shop()));
    EXPECT_TRUE(shop().watchVideoButton->interactable);
}
INSTANTIATE_TEST_SUITE_P(
    Outcomes, GoldVideoFailTest,
    ::testing::Values(FailCase{"Skipped", AdsMode::Skip, true, "sorry no video found..."},
                      FailCase{"Failed", AdsMode::Fail, true, "sorry no video found..."},
                      FailCase{"NoneReady", AdsMode::None, true, "sorry no video found..."},
                      FailCase{"NoInternet", AdsMode::Finish, false, "No internet connection!"}),
    [](const auto& info) { return std::string(info.param.name); });

// The limit reached by a video at `start`, open again one day later.
struct ResetCase {
    const char* name;
    double secondsAfterVideo;
    bool open;
};
class GoldVideoResetTest : public ShopTest, public ::testing::WithParamInterface<ResetCase> {
protected:
    // Stores a closed offer directly instead of watching four videos. Call it before Open, so that
    // the shop's start already finds it.
    void CloseTheOffer() {
        DailyAdGoldData record = data().GetLastDateTime();
        record.dailyLimitReached = true;
        record.lastDateTime = start.AddDays(1);
        data().SetLastDateTime(record);
    }
};

TEST_P(GoldVideoResetTest, TheLimitIsLiftedOneDayAfterTheLastPaidVideoAndNotBefore) {
    CloseTheOffer();
    DateTime::SetFixedNow(start.AddSeconds(GetParam().secondsAfterVideo));
    Open();
    EXPECT_EQ(!data().GetLastDateTime().dailyLimitReached, GetParam().open);
}
TEST_P(GoldVideoResetTest, AResumeInTheShopLiftsTheLimitToo) {
    CloseTheOffer();
    Open();
    // The shop opened at the start time, when the limit still holds. The clock moves only during
    // the suspension and no frame runs afterwards, so the resume itself has to lift the limit.
    engine->SetSuspended(true);
    DateTime::SetFixedNow(start.AddSeconds(GetParam().secondsAfterVideo));
    engine->SetSuspended(false);
    EXPECT_EQ(!data().GetLastDateTime().dailyLimitReached, GetParam().open);
}
// A full second short of the day keeps the offer closed, but half a second short already opens it,
// so the boundary is not exactly 86400 s.
INSTANTIATE_TEST_SUITE_P(Moments, GoldVideoResetTest,
                         ::testing::Values(ResetCase{"After23Hours", 23 * 3600.0, false},
                                           ResetCase{"OneSecondShortOfADay", 86400.0 - 1.0, false},
                                           ResetCase{"HalfASecondShortOfADay", 86400.0 - 0.5, true},
                                           ResetCase{"OneDay", 86400.0, true},
                                           ResetCase{"AWeek", 7 * 86400.0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopTest, EveryShopStartRewritesTheGoldVideoRecordUnchanged) {
    data();  // creates the files
    const std::string path = DataManager::dailyAdGoldDataPath;
    const DailyAdGoldData before = data().GetLastDateTime();
    // An artificial old write time makes any rewrite visible, however soon after the file's
    // creation it happens.
    std::filesystem::last_write_time(path, std::filesystem::file_time_type{});
    Open();
    EXPECT_NE(std::filesystem::last_write_time(path), std::filesystem::file_time_type{});
    EXPECT_EQ(data().GetLastDateTime(), before);
}

// Each day has its own 240 gold: a new day begins one day after the last paid
// video, at the shop's start or resume, or at the next video if the shop stayed open.
TEST_F(ShopTest, PaidVideosCountAgainstTheirOwnDayOnly) {
    Open();
    for (int i = 0; i < 3; ++i) Watch();
    // 23 hours on it is still the same day, so reopening must keep the 180 earned by three videos.
    DateTime::SetFixedNow(start.AddSeconds(23 * 3600.0));
    Open();
    EXPECT_EQ(data().GetLastDateTime().goldEarnedFromAd, 180);
    DateTime::SetFixedNow(start.AddDays(7));
    Open();
    EXPECT_EQ(data().GetLastDateTime().goldEarnedFromAd, 0);
    // Had the old 180 survived, this video would have made 240 and closed the offer.
    Watch();
    EXPECT_FALSE(data().GetLastDateTime().dailyLimitReached);
    EXPECT_EQ(data().GetLastDateTime().goldEarnedFromAd, 60);
    // No Open here: the day that began with the video on day 7 ended on day 8, so the video itself
    // must start a new count, giving 60 and not 120.
    DateTime::SetFixedNow(start.AddDays(9));
    Watch();
    EXPECT_EQ(data().GetLastDateTime().goldEarnedFromAd, 60);
    // Five paid videos in all, 5 * 60; the day's count starts over but the gold stays.
    EXPECT_EQ(data().GetGoldStorage(), 300);
}

// Gold near the top of the int range stays there instead of wrapping to a debt.
TEST_F(ShopTest, GoldNearTheTopOfItsRangeSaturatesInsteadOfWrapping) {
    // A payment of 60 would pass the largest int by 30. The first video has to stop at the limit,
    // the second starts from it.
    Open(2147483647 - 30);
    Watch();
    EXPECT_EQ(data().GetGoldStorage(), 2147483647);
    Watch();
    EXPECT_EQ(data().GetGoldStorage(), 2147483647);
    Press(shop().powerSlowBuyButton);
    EXPECT_EQ(data().GetGoldStorage(), 2147483647 - data().GetPowersData().slowPrice);
}

// Paid before it was on record, a video whose record cannot be written would
// pay without counting towards the limit.
TEST_F(ShopTest, AVideoWhoseRecordCannotBeSavedPaysNothing) {
    Open(100);
    for (const bool unreadable : {true, false}) {
        SCOPED_TRACE(unreadable ? "record unreadable" : "disk full");
        if (unreadable) Files::SetUnreadableForTests(DataManager::dailyAdGoldDataPath);
        else Files::SetWriteFaultForTests(Files::WriteFault::FailWrite);
        // Twice the four videos that fill a day. Press invokes onClick even while the button is
        // not interactable, so the repeats still reach the shop's handler.
        for (int i = 0; i < 8; ++i) Watch();
        Files::SetUnreadableForTests("");
        Files::SetWriteFaultForTests(Files::WriteFault::None);
        EXPECT_EQ(data().GetGoldStorage(), 100);
        EXPECT_EQ(shop().videoStatusText->text, "could not save, no gold was paid");
        EXPECT_TRUE(StatusShown(shop()));
        Frames(97);
        EXPECT_FALSE(StatusShown(shop()));
        EXPECT_TRUE(shop().watchVideoButton->interactable);
        DataManager::ResetForTests();  // the unreadable file stays blocked until the next start
    }
}

TEST_F(ShopTest, AClockSetBackKeepsTheOfferClosedForADayAtMost) {
    Open();
    for (int i = 0; i < 4; ++i) Watch();
    ASSERT_TRUE(data().GetLastDateTime().dailyLimitReached);
    // An hour and a year back. The stored deadline would then lie 25 hours or 366 days ahead, so
    // the shop's start pulls it in to one day from the new clock.
    for (const double days : {1.0 / 24.0, 365.0}) {
        SCOPED_TRACE("set back " + std::to_string(days) + " days");
        const DateTime back = start.AddDays(-days);
        DateTime::SetFixedNow(back);
        Open();
        EXPECT_TRUE(data().GetLastDateTime().dailyLimitReached);
        EXPECT_EQ(data().GetLastDateTime().lastDateTime, back.AddDays(1));
        Press(shop().watchVideoButton);
        EXPECT_EQ(shop().videoStatusText->text, "daily limit reached!");
    }
    // One day after the clock set back by 365 days, which is exactly the shortened deadline.
    DateTime::SetFixedNow(start.AddDays(-364));
    Open();
    EXPECT_FALSE(data().GetLastDateTime().dailyLimitReached);
}

}  // namespace
