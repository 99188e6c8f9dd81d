/*
 * Browses the bows one at a time and turns button presses into writes to the data store, followed
 * by a redraw. A purchase checks the gold, stores the goods, stores the reduced gold, then
 * restarts the gold count-up and reloads the labels. Drawing reads currentBowID, bowsDataList and
 * powersData, so these copies have to be refreshed before the redraw that depends on them. A
 * rewarded video ends in a listener call that either pays or shows a refusal. The timed effects
 * are routines whose handles are kept, so that a new one can stop the one before it.
 */
#include "shop/ShopController.h"

#include <climits>
#include <cstdio>
#include <cstdint>

#include "core/animation/Animator.h"
#include "core/objects/Wiring.h"
#include "core/platform/Application.h"
#include "core/platform/DateTime.h"
#include "core/render/Render.h"
#include "data/DataManager.h"
#include "menus/FadeEffect.h"

namespace {

constexpr Color kWhite{1.f, 1.f, 1.f, 1.f};
constexpr Color kRed{1.f, 0.f, 0.f, 1.f};

// Gold from a damaged preference or record must not wrap around.
int AddGold(int gold, int amount) {
    // The sum of two ints fits in 64 bits, so the range test sees the true value: INT_MAX plus 10
    // comes back as INT_MAX.
    const int64_t sum = int64_t(gold) + int64_t(amount);
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : int(sum);
}

std::string Number(const char* prefix, int value) {
    // An int takes at most 11 characters with its sign, which leaves 36 for the prefix beside the
    // final zero. A longer prefix would be cut short by snprintf, not overrun the buffer.
    char text[48];
    std::snprintf(text, sizeof text, "%s%d", prefix, value);
    return text;
}

// The result can be null, so callers test it before they write text or colour.
Text* LabelOf(Button& button) { return button.FindInChildren<Text>(true); }

void SetShown(Button& button, bool shown) { button.sceneObject()->SetActive(shown); }

// The result points into the caller's vector. ChangeBows relies on that to work out the bow's
// index, so the list has to be passed by reference and not as a copy.
const BowData* FindBow(const std::vector<BowData>& bows, int id) {
    for (const BowData& bow : bows)
        if (bow.bowID == id) return &bow;
    return nullptr;
}

// The pointer is good only until the list is assigned again, which SelectBowID and BuyBow do to
// bowsDataList.
const BowSavedData* FindRecord(const std::vector<BowSavedData>& list, int id) {
    for (const BowSavedData& record : list)
        if (record.bowID == id) return &record;
    return nullptr;
}

// The cast keeps the number, so GHOST (0) becomes PowerKind(0). If the two enums drifted apart, a
// button would charge and count a different power.
const SavedPower& SavedRowOf(ShopController::Powers kind) { return SavedPowerOf(PowerKind(kind)); }

}  // namespace

std::vector<std::string> ShopController::UnsetFields() const {
    std::vector<std::string> unset =
        UNSET_FIELDS(fade, homeLevelName, goldPanel, goldText, watchVideoButton, videoStatusText, bowImage,
                     arrowImage, bonusText, buyButton, equipButton, leftButton, rightButton, bows, bowNameText,
                     bowNumberText, bowNames);
    // The fifteen power widgets are checked through the table, under the names the rows give them,
    // so a new row is covered without a change here.
    for (const ShopPowerRow& row : shopPowerRows) {
        wiring::Check(row.lineName, this->*row.line, unset);
        wiring::Check(row.countName, this->*row.count, unset);
        wiring::Check(row.buyName, this->*row.buy, unset);
    }
    return unset;
}

void ShopController::OnFirstTick() {
    // This comes before the list is copied and the bows are drawn, so that both already see a
    // repaired selection.
    EquipAnOwnedBow(bows);
    bowsDataList = DataManager::GetInstance().GetAllBows();
    StartCountUp();
    LoadBows();
    LoadPowers();
    TryResetinDateTime();
}

void ShopController::OnAppPause(bool paused) {
    // The moment that lifts the video limit may have passed while the app was in the background,
    // so it is tested again on return.
    if (!paused) TryResetinDateTime();
}

void ShopController::EquipAnOwnedBow(const std::vector<BowData>& bows) {
    DataManager& data = DataManager::GetInstance();
    const std::vector<BowSavedData> list = data.GetAllBows();
    const BowSavedData* equipped = FindRecord(list, data.GetBowSelectedID());
    // A stored choice that is owned stands. Otherwise the first owned record that is also on sale
    // takes over: with bow 4 selected but not bought, and bows 2 and 3 owned, bow 2 is equipped.
    if (equipped && equipped->isBought) return;
    for (const BowSavedData& record : list) {
        if (record.isBought && FindBow(bows, record.bowID)) {
            data.SetBowSelectedID(record.bowID);
            return;
        }
    }
    // Nothing owned at all: the first bow is everyone's, as on a first start.
    data.SetBoughtBow(1);
}

void ShopController::LoadBows() {
    currentBowID = DataManager::GetInstance().GetBowSelectedID();
    ChangeBows();
}

void ShopController::ChangeBows() {
    // The ids run from 1 to N, so the count is also the highest id. With an empty list the id
    // falls to 0 and is then raised to 1, no bow is found, and both the buy and the equip button
    // are hidden.
    const int n = int(bows.size());
    if (currentBowID > n) currentBowID = n;
    if (currentBowID > 1) {
        SetShown(*leftButton, true);
    } else {
        currentBowID = 1;
        SetShown(*leftButton, false);
    }
    if (currentBowID == n) SetShown(*rightButton, false);
    if (currentBowID < n) SetShown(*rightButton, true);

    const BowData* bow = FindBow(bows, currentBowID);
    if (!bow) {
        SetShown(*buyButton, false);
        SetShown(*equipButton, false);
        return;
    }
    // A bow without a saved record (a short, damaged list) is shown for sale.
    const BowSavedData* found = FindRecord(bowsDataList, bow->bowID);
    const BowSavedData record = found ? *found : BowSavedData(bow->bowID, false, false);

    // A bow's picture is its template's: none when the template has none.
    const auto pictureOf = [](const Ref<SceneObject>& object) -> std::shared_ptr<const Sprite> {
        const SpriteRenderer* renderer = object ? object->Find<SpriteRenderer>() : nullptr;
        return renderer ? renderer->sprite : nullptr;
    };
    bowImage->sprite = pictureOf(bow->bowObject);
    arrowImage->sprite = pictureOf(bow->arrowData.arrowObject);

    if (!record.isBought) {
        Text* price = LabelOf(*buyButton);
        if (price) {
            // White is set on each draw because the same label may still be red from a dearer bow
            // shown before.
            price->color = kWhite;
            price->text = Number("Buy: ", bow->bowPrice);
        }
        SetShown(*buyButton, true);
        SetShown(*equipButton, false);
        if (price && DataManager::GetInstance().GetGoldStorage() < bow->bowPrice) price->color = kRed;
    } else {
        SetShown(*buyButton, false);
        SetShown(*equipButton, true);
        if (Text* state = LabelOf(*equipButton)) state->text = record.isSelected ? "Equiped" : "Equip";
        // The bow in use cannot be equipped again, so its button shows the state but takes no
        // press.
        equipButton->interactable = !record.isSelected;
    }

    bonusText->text = Number("Bonus: ", bow->bowPower.arrowBonus);
    for (const ShopPowerRow& row : shopPowerRows) {
        // The saved row holds a pointer to the member that says whether a bow offers this power;
        // applied to the shown bow it gives that power's own flag.
        const bool offered = bow->bowPower.*SavedRowOf(row.kind).offered;
        Text& text = *(this->*row.line);
        text.text = offered ? "Yes" : "No";
        text.color = offered ? yesColor : noColor;
    }

    // The distance from the start of the vector is the bow's index, so the third entry takes
    // bowNames[2]. A list of names that is too short gives an empty name.
    const size_t index = size_t(bow - bows.data());
    bowNameText->text = index < bowNames.size() ? bowNames[index] : "";
    char shown[32];
    std::snprintf(shown, sizeof shown, "%d / %d", bow->bowID, n);
    bowNumberText->text = shown;
    currentBowID = bow->bowID;
}

void ShopController::ChangeBowsView(int side) {
    if (side == -1) {
        --currentBowID;
    } else {
        // Stepping past an end does no harm, as ChangeBows pulls the id back: at bow 15 of 15 it
        // becomes 16 and is cut to 15 again.
        ++currentBowID;
    }
    ChangeBows();
}

void ShopController::SelectBowID() {
    DataManager& data = DataManager::GetInstance();
    // Only an owned bow is equipped; the button is offered for no other.
    const BowSavedData* record = FindRecord(bowsDataList, currentBowID);
    if (!record || !record->isBought) return;
    data.SetBowSelectedID(currentBowID);
    // The copy is read again before drawing, or the equip button would still show the old
    // selection.
    bowsDataList = data.GetAllBows();
    LoadBows();
}

void ShopController::BuyBow() {
    DataManager& data = DataManager::GetInstance();
    const int gold = data.GetGoldStorage();
    const BowData* bow = FindBow(bows, currentBowID);
    // A negative price is refused because subtracting it would add gold. A price of zero passes,
    // and so does one equal to all the gold held.
    if (bow && bow->bowPrice >= 0 && gold >= bow->bowPrice) {
        data.SetBoughtBow(currentBowID);
        bowsDataList = data.GetAllBows();
        // The new total has to be stored before StartCountUp, LoadBows and LoadPowers, since the
        // count-up target and the red prices come from the stored gold.
        data.SetGoldStorage(gold - bow->bowPrice);
        StartCountUp();
        LoadBows();
        LoadPowers();
    } else {
        StartNotEnoughGold();
    }
}

void ShopController::BackHome() {
    StartRoutine(fade->FadeInAsync(homeLevelName));
}

void ShopController::BuyGhostPower() { BuyPower(Powers::GHOST); }
void ShopController::BuySlowPower() { BuyPower(Powers::SLOW); }
void ShopController::BuyShieldPower() { BuyPower(Powers::SHIELD); }
void ShopController::BuyFreezePower() { BuyPower(Powers::FREEZE); }
void ShopController::BuyCenterPower() { BuyPower(Powers::CENTER); }

void ShopController::BuyPower(Powers kind) {
    DataManager& data = DataManager::GetInstance();
    const int gold = data.GetGoldStorage();
    const SavedPower& row = SavedRowOf(kind);
    // The price comes from the same copy the labels were drawn from, so the player pays what was
    // shown.
    const int price = powersData.*row.price;
    // A negative price from a damaged file would pay the player for buying.
    if (gold < price || price < 0) {
        StartNotEnoughGold();
        return;
    }
    // The count is raised on a fresh read, so the other values are written back as the store holds
    // them now and not as they were at the last draw.
    PowersData fresh = data.GetPowersData();
    fresh.*row.count = AddGold(fresh.*row.count, 1);
    data.SavePowersData(fresh);
    data.SetGoldStorage(gold - price);
    StartCountUp();
    LoadPowers();
}

void ShopController::LoadPowers() {
    DataManager& data = DataManager::GetInstance();
    const int gold = data.GetGoldStorage();
    powersData = data.GetPowersData();
    for (const ShopPowerRow& r : shopPowerRows) {
        const SavedPower& row = SavedRowOf(r.kind);
        (this->*r.count)->text = std::to_string(powersData.*row.count);
        if (Text* price = LabelOf(*(this->*r.buy))) {
            // The label shows the price that is charged, whatever the file holds.
            price->text = std::to_string(powersData.*row.price);
            // This is the same comparison BuyPower makes, so a price turns red when the gold falls
            // short of it.
            price->color = gold < powersData.*row.price ? kRed : kWhite;
        }
    }
}

void ShopController::TryResetinDateTime() {
    DataManager& data = DataManager::GetInstance();
    DailyAdGoldData record = data.GetLastDateTime();
    const DateTime now = DateTime::Now();
    // Whole seconds, cut toward zero: open from one second before the moment on.
    if ((now - record.lastDateTime).ticks / TimeSpan::TicksPerSecond >= 0) record.dailyLimitReached = false;
    // A clock set back past the last paid video would keep the offer closed
    // for as long as it was set back; a closed offer waits its days at most.
    const int64_t wait = int64_t(DailyAdGoldData::limitDays) * TimeSpan::TicksPerDay;
    // The pull-back keeps the wait bounded: if limitDays were 1 and the stored moment lay five
    // days ahead, it would move to one day from now.
    if (record.dailyLimitReached && (record.lastDateTime - now).ticks > wait)
        record.lastDateTime = now.AddDays(DailyAdGoldData::limitDays);
    data.SetLastDateTime(record);
}

void ShopController::WatchVieo() {
    const bool limitReached = DataManager::GetInstance().GetLastDateTime().dailyLimitReached;
    videoStatusText->sceneObject()->SetActive(true);
    // The button stays off while a request is open. OnVideoSuccess or the end of OnVideoFailed
    // turns it on again.
    watchVideoButton->interactable = false;
    if (limitReached) {
        StartVideoFailed("daily limit reached!");
        return;
    }
    if (!Application::internetReachable()) {
        StartVideoFailed("No internet connection!");
        return;
    }
    videoStatusText->text = "looking for video...";
    AdsManager* ads = AdsManager::instance.get();
    if (!ads) {
        StartVideoFailed("sorry no video found...");
        return;
    }
    // Listeners from earlier presses are cleared first, otherwise one finished video would pay
    // once for each press. This drops every listener of the event, not just the shop's own.
    ads->onRewardedVideoEvent.RemoveAllListeners();
    ads->onRewardedVideoEvent.AddListener(this, &ShopController::OnVideStatusChange);
    if (!ads->ShowRewardedVideoAd()) StartVideoFailed("sorry no video found...");
}

void ShopController::OnVideStatusChange(AdsManager::RVStatus status) {
    if (status == AdsManager::RVStatus::FINISHED) {
        OnVideoSuccess();
    } else {
        StartVideoFailed("sorry no video found...");
    }
}

void ShopController::OnVideoSuccess() {
    videoStatusText->sceneObject()->SetActive(false);
    watchVideoButton->interactable = true;
    DataManager& data = DataManager::GetInstance();
    DailyAdGoldData record = data.GetLastDateTime();
    data.SetGoldStorage(AddGold(data.GetGoldStorage(), record.GetRewardedAdGold()));
    // The day's total decides the limit. With a reward of 50, 150 earned before and a limit of
    // 200, the sum is 200: the offer closes and the total restarts at 0.
    const int sum = AddGold(record.GetRewardedAdGold(), record.goldEarnedFromAd);
    record.dailyLimitReached = sum >= record.GetGoldEarnDayLimit();
    record.goldEarnedFromAd = record.dailyLimitReached ? 0 : sum;
    // The moment moves forward with each paid video, not only with the one that reaches the limit.
    record.lastDateTime = DateTime::Now().AddDays(DailyAdGoldData::limitDays);
    data.SetLastDateTime(record);
    StartCountUp();
    LoadBows();
    LoadPowers();
}

// One count-up at a time: a new one replaces the running one, so the text
// always ends on the stored amount.
void ShopController::StartCountUp() {
    StopRoutine(countUp);
    countUp = StartRoutine(LoadGoldAmount());
}

Routine ShopController::LoadGoldAmount() {
    const int target = DataManager::GetInstance().GetGoldStorage();
    int shown = 0;
    // A target of 25 shows 0, 10 and 20 on successive frames and then 25. A target of zero or less
    // skips the loop and is written at once.
    while (shown < target) {
        goldText->text = std::to_string(shown);
        co_await NextFrame{};
        shown = AddGold(shown, 10);
    }
    goldText->text = std::to_string(target);
}

// A refusal during a flash starts the two seconds again and keeps the
// colour from before the first one.
void ShopController::StartNotEnoughGold() {
    if (flashing) {
        StopRoutine(flash);
    } else {
        // The colour is taken only while no flash runs; taken during one it would be red, and the
        // text would stay red afterwards.
        goldColorBeforeFlash = goldText->color;
    }
    flashing = true;
    flash = StartRoutine(NotEnoughGold());
}

Routine ShopController::NotEnoughGold() {
    Ref<Animator> animator(goldPanel->Find<Animator>());
    // A panel without an animator still gets the red text, so the refusal is visible either way.
    if (animator) animator->SetEnabled(true);
    goldText->color = kRed;
    co_await WaitSeconds{2.f};
    if (animator) animator->SetEnabled(false);
    goldText->color = goldColorBeforeFlash;
    flashing = false;
}

void ShopController::StartVideoFailed(const char* text) {
    StopRoutine(videoFailed);
    // The routine receives the pointer and not a copy of the characters. The callers pass string
    // literals, which live as long as the program; the buffer of a temporary string would not.
    videoFailed = StartRoutine(OnVideoFailed(text));
}

Routine ShopController::OnVideoFailed(const char* text) {
    videoStatusText->text = text;
    co_await WaitSeconds{1.5f};
    videoStatusText->sceneObject()->SetActive(false);
    watchVideoButton->interactable = true;
}
