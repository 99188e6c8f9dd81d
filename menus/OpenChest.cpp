#include "menus/OpenChest.h"

#include <array>
#include <limits>

#include "core/platform/DateTime.h"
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
    return amount > std::numeric_limits<int>::max() - gift ? std::numeric_limits<int>::max() : amount + gift;
}

void SetShown(const Ref<SceneObject>& picture, bool shown) {
    if (SceneObject* go = picture.get()) go->SetActive(shown);
}
}  // namespace

OpenChest::ChestGift OpenChest::DrawChestGift(const RandomRange& range) {
    ChestGift gift;
    gift.goldGift = true;
    gift.slowGift = true;
    gift.ghostGift = Won(range, 3);
    gift.shieldGift = Won(range, 3);
    gift.freezeGift = Won(range, 3);
    gift.centerGift = Won(range, 4);
    return gift;
}

void OpenChest::OnFirstTick() { StartRoutine(GenerateChestCollection()); }

Routine OpenChest::GenerateChestCollection() {
    chestGift = DrawChestGift(&Random::Range);
    drawn = true;
    co_await WaitSeconds{kStep};
    SetShown(goldPanel, chestGift.goldGift);
    co_await WaitSeconds{kStep};
    SetShown(ghostPanel, chestGift.ghostGift);
    co_await WaitSeconds{kStep};
    SetShown(slowPanel, chestGift.slowGift);
    co_await WaitSeconds{kStep};
    SetShown(shieldPanel, chestGift.shieldGift);
    co_await WaitSeconds{kStep};
    SetShown(freezePanel, chestGift.freezeGift);
    co_await WaitSeconds{kStep};
    SetShown(centerPanel, chestGift.centerGift);
    co_await WaitSeconds{kStep};
}

void OpenChest::Collect() {
    if (!drawn) return;
    SetShown(collectChestButton, false);
    StartRoutine(CollectAndCloseOpenChest());
}

Routine OpenChest::CollectAndCloseOpenChest() {
    CollectChestGift();
    co_await WaitSeconds{kStep};
    const std::array<Ref<SceneObject>*, 6> pictures{&goldPanel, &ghostPanel,  &slowPanel,
                                                    &shieldPanel, &freezePanel, &centerPanel};
    for (Ref<SceneObject>* picture : pictures) {
        if (SceneObject* go = picture->get(); go && go->isActive()) go->SetActive(false);
        co_await WaitSeconds{kStep};
    }
    if (HomeController* home = HomeController::instance.get()) home->ResetChestTime();
    Destroy(sceneObject());
}

void OpenChest::CollectChestGift() {
    DataManager& data = DataManager::GetInstance();
    // The next chest's moment goes first, with the gifts and not after the
    // closing animation: a game quit in between would find the chest due
    // again and pay it at every start. Unsaved, it pays nothing.
    DailyChestData next = data.GetLastChestOpened();
    next.lastDateTime = DateTime::Now().AddDays(1.0);
    if (!data.SetLastChestOpened(next)) return;
    if (chestGift.goldGift) data.SetGoldStorage(Plus(data.GetGoldStorage(), kGoldGift));
    PowersData powers = data.GetPowersData();
    if (chestGift.ghostGift) powers.ghostArrowCount = Plus(powers.ghostArrowCount, 1);
    if (chestGift.slowGift) powers.slowMotionCount = Plus(powers.slowMotionCount, 1);
    if (chestGift.shieldGift) powers.targetsShieldCount = Plus(powers.targetsShieldCount, 1);
    if (chestGift.freezeGift) powers.freezeAllCount = Plus(powers.freezeAllCount, 1);
    if (chestGift.centerGift) powers.centerShootCount = Plus(powers.centerShootCount, 1);
    data.SavePowersData(powers);
}
