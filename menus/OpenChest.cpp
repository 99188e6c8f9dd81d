/*
 * Draws one chest's gifts, reveals them and pays them out, walking the chestPowerGifts table
 * through member pointers so that no power needs code of its own. The first tick starts the
 * routine that fills chestGift and sets `drawn`. Collect ignores presses before that, then starts
 * a second routine that credits the gifts, hides the pictures, resets the home screen's chest and
 * destroys the panel.
 */
#include "menus/OpenChest.h"

#include <array>
#include <limits>

#include "core/objects/Wiring.h"
#include "core/platform/Random.h"
#include "data/DataManager.h"
#include "menus/HomeController.h"

namespace {
constexpr float kStep = 0.2f;  // between two pictures, shown or hidden
constexpr int kGoldGift = 100;

// A gift of 1 in `chances`: the draw from [0, chances) hits 2.
bool Won(const OpenChest::RandomRange& range, int chances) { return range(0, chances) == 2; }

// A stored amount edited by hand may sit at the top of the range; it stays there.
int Plus(int amount, int gift) {
    // Compares with the room left, as the sum itself could overflow: for a gift of 100, amounts
    // above max - 100 become max. The gift must not be negative.
    return amount > std::numeric_limits<int>::max() - gift ? std::numeric_limits<int>::max() : amount + gift;
}

void SetShown(const Ref<SceneObject>& picture, bool shown) { picture->SetActive(shown); }
}  // namespace

OpenChest::ChestGift OpenChest::DrawChestGift(const RandomRange& range) {
    ChestGift gift;
    gift.goldGift = true;
    // A chance of 0 is decided without calling `range`, so slow motion uses up no draw. Other
    // chances must be at least 3, or the draw could never be 2.
    for (const ChestPowerGift& row : chestPowerGifts) gift.*row.gift = row.chances == 0 || Won(range, row.chances);
    return gift;
}

std::vector<std::string> OpenChest::UnsetFields() const {
    std::vector<std::string> unset = UNSET_FIELDS(goldPanel, collectChestButton);
    for (const ChestPowerGift& row : chestPowerGifts) wiring::Check(row.panelName, this->*row.panel, unset);
    return unset;
}

void OpenChest::OnFirstTick() { StartRoutine(GenerateChestCollection()); }

Routine OpenChest::GenerateChestCollection() {
    chestGift = DrawChestGift(&Random::Range);
    drawn = true;
    co_await WaitSeconds{kStep};
    SetShown(goldPanel, chestGift.goldGift);
    for (const ChestPowerGift& row : chestPowerGifts) {
        co_await WaitSeconds{kStep};
        SetShown(this->*row.panel, chestGift.*row.gift);
    }
    co_await WaitSeconds{kStep};
}

void OpenChest::Collect() {
    if (!drawn) return;
    SetShown(collectChestButton, false);
    StartRoutine(CollectAndCloseOpenChest());
}

Routine OpenChest::CollectAndCloseOpenChest() {
    // Credited before the first wait, so the gifts do not depend on the hiding running to its end.
    CollectChestGift();
    co_await WaitSeconds{kStep};
    std::array<Ref<SceneObject>*, 1 + powerCount> pictures{&goldPanel};
    for (size_t i = 0; i < powerCount; ++i) pictures[1 + i] = &(this->*chestPowerGifts[i].panel);
    for (Ref<SceneObject>* picture : pictures) {
        if ((*picture)->isActive()) (*picture)->SetActive(false);
        // Gifts that were not won take their step too, so closing lasts equally long for every
        // chest.
        co_await WaitSeconds{kStep};
    }
    if (HomeController* home = HomeController::instance.get()) home->ResetChestTime();
    Destroy(sceneObject());
}

void OpenChest::CollectChestGift() {
    DataManager& data = DataManager::GetInstance();
    if (chestGift.goldGift) data.SetGoldStorage(Plus(data.GetGoldStorage(), kGoldGift));
    PowersData powers = data.GetPowersData();
    for (const ChestPowerGift& row : chestPowerGifts) {
        int& count = powers.*SavedPowerOf(row.kind).count;
        if (chestGift.*row.gift) count = Plus(count, 1);
    }
    // The counts were raised in a local copy; this one save stores them all.
    data.SavePowersData(powers);
}
