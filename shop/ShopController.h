#pragma once
// The shop: the bows one at a time to browse, buy and equip, the five single
// powers for gold, and gold for rewarded videos up to a limit. Bought and
// equipped bows, powers and gold live only in the data store; the shop keeps
// copies that it re-reads after every change.

#include <array>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "core/objects/SceneObject.h"
#include "core/time/Routine.h"
#include "core/ui/Ui.h"
#include "data/BowData.h"
#include "data/BowSavedData.h"
#include "data/PowersData.h"
#include "data/SavedPowers.h"

class FadeEffect;

class ShopController final : public Behaviour {
public:
    // In the order and with the values of PowerKind.
    enum class Powers { GHOST = 0, SLOW = 1, SHIELD = 2, FREEZE = 3, CENTER = 4 };

    Ref<FadeEffect> fade;                   // editor-set
    std::string homeLevelName = "HomeLevel";  // editor-set
    Ref<SceneObject> goldPanel;             // editor-set; its animator plays during the flash
    Ref<Text> goldText;                     // editor-set
    Ref<Button> watchVideoButton;           // editor-set
    Ref<Text> videoStatusText;              // editor-set
    Ref<Image> bowImage;                    // editor-set
    Ref<Image> arrowImage;                  // editor-set
    Ref<Text> bonusText;                    // editor-set
    Ref<Text> ghostArrowText;               // editor-set: "Yes" or "No"
    Ref<Text> slowMotionText;               // editor-set
    Ref<Text> targetsShieldText;            // editor-set
    Ref<Text> freezAllText;                 // editor-set
    Ref<Text> centerShootText;              // editor-set
    Ref<Button> buyButton;                  // editor-set; its child text shows the price
    Ref<Button> equipButton;                // editor-set; its child text shows the state
    Ref<Button> leftButton;                 // editor-set
    Ref<Button> rightButton;                // editor-set
    std::vector<BowData> bows;              // editor-set: one bow for each id from 1 to N
    Ref<Text> powerGhostText;               // editor-set: counts owned
    Ref<Text> powerSlowText;                // editor-set
    Ref<Text> powerShieldText;              // editor-set
    Ref<Text> powerFreezeText;              // editor-set
    Ref<Text> powerCenterText;              // editor-set
    Ref<Button> powerGhostBuyButton;        // editor-set; its child text shows the price
    Ref<Button> powerSlowBuyButton;         // editor-set
    Ref<Button> powerShieldBuyButton;       // editor-set
    Ref<Button> powerFreezeBuyButton;       // editor-set
    Ref<Button> powerCenterBuyButton;       // editor-set
    // The shown bow's name and place in the list.
    Ref<Text> bowNameText;                  // editor-set
    Ref<Text> bowNumberText;                // editor-set: "2 / 15"
    std::vector<std::string> bowNames;      // editor-set: one per entry of `bows`
    Color yesColor = Color::white();        // editor-set: a power line reading "Yes"
    Color noColor = Color::white();         // editor-set: a power line reading "No"
    /// The fields a scene must set left empty: every field above but the
    /// colours, each power's three as shopPowerRows names them.
    std::vector<std::string> UnsetFields() const override;

    /// Shows the previous bow for -1, else the next one; browsing stops at both ends.
    void ChangeBowsView(int side);
    /// Equips the shown bow.
    void SelectBowID();
    /// Buys and equips the shown bow, or flashes the gold when it is too little.
    void BuyBow();
    /// Fades back to the home screen.
    void BackHome();

    /// Buy one of that power, or flash the gold when it is too little.
    void BuyGhostPower();
    void BuySlowPower();
    void BuyShieldPower();
    void BuyFreezePower();
    void BuyCenterPower();
    /// Asks for a gold video.
    void WatchVieo();
    /// Re-reads the powers and redraws counts, prices and price colours.
    void LoadPowers();
    /// Lifts the gold-video limit once its moment has come.
    void TryResetinDateTime();
    /// The outcome of the gold video, from the ad service.
    void OnVideStatusChange(AdsManager::RVStatus status);
    /// Pays a finished gold video.
    void OnVideoSuccess();

    /// The bow shown now.
    int currentBow() const { return currentBowID; }

    /// Makes sure an owned bow is equipped: a list whose equipped bow is not
    /// bought (or that equips none) gets its first owned bow on sale
    /// equipped, and bow 1 when none is owned. Owned bows stay owned.
    static void EquipAnOwnedBow(const std::vector<BowData>& bows);

    void OnFirstTick() override;
    void OnAppPause(bool paused) override;

private:
    void LoadBows();
    void ChangeBows();
    void BuyPower(Powers kind);
    void StartCountUp();
    void StartNotEnoughGold();
    void StartVideoFailed(const char* text);
    Routine LoadGoldAmount();
    Routine NotEnoughGold();
    Routine OnVideoFailed(const char* text);

    std::vector<BowSavedData> bowsDataList;
    int currentBowID = 0;
    PowersData powersData;

    RoutineHandle countUp;
    RoutineHandle flash;
    bool flashing = false;
    Color goldColorBeforeFlash = Color::white();
    RoutineHandle videoFailed;
};

/// The shop's own fields and action for each power, in the order of
/// data/SavedPowers.h; the scene objects carry the fields' names.
class ShopPowerRow {
public:
    ShopController::Powers kind;
    const char* lineName;  // the shown bow offers it: "Yes" or "No"
    Ref<Text> ShopController::*line;
    const char* countName;  // how many are owned
    Ref<Text> ShopController::*count;
    const char* buyName;  // buys one; its child text shows the price
    Ref<Button> ShopController::*buy;
    void (ShopController::*purchase)();  // the buy button's action
};

inline constexpr std::array<ShopPowerRow, powerCount> shopPowerRows{{
    {ShopController::Powers::GHOST, "ghostArrowText", &ShopController::ghostArrowText, "powerGhostText",
     &ShopController::powerGhostText, "powerGhostBuyButton", &ShopController::powerGhostBuyButton,
     &ShopController::BuyGhostPower},
    {ShopController::Powers::SLOW, "slowMotionText", &ShopController::slowMotionText, "powerSlowText",
     &ShopController::powerSlowText, "powerSlowBuyButton", &ShopController::powerSlowBuyButton,
     &ShopController::BuySlowPower},
    {ShopController::Powers::SHIELD, "targetsShieldText", &ShopController::targetsShieldText, "powerShieldText",
     &ShopController::powerShieldText, "powerShieldBuyButton", &ShopController::powerShieldBuyButton,
     &ShopController::BuyShieldPower},
    {ShopController::Powers::FREEZE, "freezAllText", &ShopController::freezAllText, "powerFreezeText",
     &ShopController::powerFreezeText, "powerFreezeBuyButton", &ShopController::powerFreezeBuyButton,
     &ShopController::BuyFreezePower},
    {ShopController::Powers::CENTER, "centerShootText", &ShopController::centerShootText, "powerCenterText",
     &ShopController::powerCenterText, "powerCenterBuyButton", &ShopController::powerCenterBuyButton,
     &ShopController::BuyCenterPower},
}};
static_assert(InKindOrder(shopPowerRows));
