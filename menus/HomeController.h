#pragma once
// The home screen: leads to level select, the shop and the settings panel,
// tries an interstitial at every third launch, and runs the daily chest (a
// countdown to the stored chest moment, the open button once it has passed,
// the shake, then the gift panel).

#include <optional>
#include <string>

#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/time/Routine.h"
#include "core/ui/Ui.h"
#include "data/DailyChestData.h"

class FadeEffect;

class HomeController final : public Behaviour {
public:
    static inline Ref<HomeController> instance;
    Ref<FadeEffect> fade;                        // editor-set
    std::string playLevelName = "SelectLevel";   // editor-set
    std::string shopLevelName = "ShopLevel";     // editor-set
    Ref<SceneObject> homeCanvas;                 // editor-set: parent of the settings panel's copy
    Ref<SceneObject> settingsPanel;              // editor-set template
    Ref<SceneObject> homePanel;                  // editor-set
    Ref<SceneObject> chestPanel;                 // editor-set: parent of the gift panel's copy
    Ref<SceneObject> chestCenter;                // editor-set: where the gift panel's copy goes
    Ref<SceneObject> chestStruct;                // editor-set: carries the Animator with "IsShaking"
    Ref<SceneObject> openChestPanel;             // editor-set template, carries OpenChest
    Ref<Image> closedIcon;                       // editor-set
    Ref<Image> openedIcon;                       // editor-set
    Ref<Text> chestCountDownText;                // editor-set
    Ref<Button> chestOpenButton;                 // editor-set
    REQUIRED_FIELDS(fade, playLevelName, shopLevelName, homeCanvas, settingsPanel, homePanel, chestPanel, chestCenter,
                    chestStruct, openChestPanel, closedIcon, openedIcon, chestCountDownText, chestOpenButton)

    /// Fades into the level-select scene.
    void Play();
    /// Fades into the shop scene.
    void Shop();
    /// Opens one more copy of the settings panel on the home canvas.
    void Settings();
    /// Quits the game.
    void Exit();
    /// Shakes the chest for two seconds, then opens the gift panel.
    void OpenChest();
    /// The gifts are collected: the next chest is due one day from now.
    void ResetChestTime();

    /// The countdown as shown for a span of (now - chest moment): "HH:MM:SS"
    /// of the time left, hours counting whole days as 24.
    static std::string CountDownText(TimeSpan span);
    /// Whether a span of (now - chest moment) lets the chest open.
    static bool ChestDue(TimeSpan span);

    void OnCreate() override;
    void OnFirstTick() override;
    void OnTick() override;
    void OnAppPause(bool paused) override;

private:
    void TryShowingAd();
    void LoadDailyChestData();
    void LoadDailyChestData(DateTime dateTime);
    void UpdateChestTime();
    Routine OpeningChest();
    void StartFade(const std::string& sceneName);

    bool timeReached = false;
    std::optional<DailyChestData> dailyChestData;
    // From the press of the open button until the gifts are collected.
    bool chestOpening = false;
};
