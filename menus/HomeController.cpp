/*
 * Runs the home screen's buttons and its daily chest. Button handlers start scene fades or copy
 * panels, while each tick compares the clock with the stored chest moment and swaps the countdown
 * for the open button once it has passed. Opening the chest sets chestOpening, shakes it and
 * copies the gift panel. Collecting the gifts ends in ResetChestTime, which stores the next
 * moment, reloads the record and clears both flags.
 */
#include "menus/HomeController.h"

#include "ads/AdsManager.h"
#include "core/animation/Animator.h"
#include "core/platform/Application.h"
#include "data/DataManager.h"
#include "menus/FadeEffect.h"

namespace {
// The interstitial is tried when the launch counter has passed this.
constexpr int kLaunchesPerInterstitial = 2;
constexpr float kShakeSeconds = 2.f;

template <class T>
void SetShown(const Ref<T>& part, bool shown) {
    part->sceneObject()->SetActive(shown);
}

Animator* ChestAnimator(const Ref<SceneObject>& chest) { return chest->Find<Animator>(); }
}  // namespace

void HomeController::OnCreate() { instance = this; }

void HomeController::OnFirstTick() {
    timeReached = false;
    TryShowingAd();
    LoadDailyChestData();
}

void HomeController::OnTick() { UpdateChestTime(); }

void HomeController::OnAppPause(bool paused) {
    if (paused) return;
    // While the chest shakes or its gifts are shown the open button stays
    // away: pressing it again would open a second panel for the same chest.
    if (chestOpening) return;
    SetShown(chestCountDownText, true);
    SetShown(chestOpenButton, false);
    // With the flag cleared, the next tick judges the chest against the clock again, so one that
    // is still due gets its button back.
    timeReached = false;
}

void HomeController::Play() { StartFade(playLevelName); }

void HomeController::Shop() { StartFade(shopLevelName); }

void HomeController::StartFade(const std::string& sceneName) {
    StartRoutine(fade->FadeInAsync(sceneName));
}

void HomeController::Settings() {
    Copy(*settingsPanel, homeCanvas->transform());
}

void HomeController::Exit() { Application::Quit(); }

void HomeController::TryShowingAd() {
    DataManager& data = DataManager::GetInstance();
    // Counts up to 2 return here; a count of 3 goes on and is set back to 0.
    if (data.GetVideoAdCount() <= kLaunchesPerInterstitial) return;
    data.SetVideoAdCount(0);
    // Not shown (no internet, nothing ready): skipped; the counter starts again all the same.
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowInterstitialAd();
}

void HomeController::LoadDailyChestData() { dailyChestData = DataManager::GetInstance().GetLastChestOpened(); }

void HomeController::LoadDailyChestData(DateTime dateTime) {
    // Without a record a default one is filled in. The reload after the save makes the next tick
    // count towards the new moment.
    DailyChestData record = dailyChestData.value_or(DailyChestData{});
    record.lastDateTime = dateTime;
    DataManager::GetInstance().SetLastChestOpened(record);
    LoadDailyChestData();
}

std::string HomeController::CountDownText(TimeSpan span) {
    const int h = span.days() * 24 + span.hours();
    // The span is negative while time is left, so each part is negated: -1 day, -2 hours, -3
    // minutes and -4 seconds give h = -26 and "26:03:04".
    return TwoDigits(-h) + ":" + TwoDigits(-span.minutes()) + ":" + TwoDigits(-span.seconds());
}

bool HomeController::ChestDue(TimeSpan span) {
    const int h = span.days() * 24 + span.hours();
    // Each part has to be tested: with 30 seconds left, h and the minutes are 0 and only the
    // seconds, -30, hold the chest back.
    return h >= 0 && span.minutes() >= 0 && span.seconds() >= 0;
}

void HomeController::UpdateChestTime() {
    if (!dailyChestData) return;
    const TimeSpan span = DateTime::Now() - dailyChestData->lastDateTime;
    chestCountDownText->text = CountDownText(span);
    // The chest stays due until its gifts are collected, so without timeReached the button that
    // OpenChest hides would be back on the next tick.
    if (ChestDue(span) && !timeReached) {
        SetShown(chestCountDownText, false);
        SetShown(chestOpenButton, true);
        timeReached = true;
    }
}

void HomeController::OpenChest() {
    if (chestOpening) return;
    chestOpening = true;
    chestStruct->transform()->SetLocalRotation(Quaternion{});
    SetShown(chestOpenButton, false);
    SetShown(chestCountDownText, false);
    StartRoutine(OpeningChest());
}

Routine HomeController::OpeningChest() {
    if (Animator* shake = ChestAnimator(chestStruct)) shake->SetBool("IsShaking", true);
    co_await WaitSeconds{kShakeSeconds};
    if (Animator* shake = ChestAnimator(chestStruct)) {
        shake->SetBool("IsShaking", false);
        // The Animator stays off until ResetChestTime enables it for the next chest.
        shake->SetEnabled(false);
    }
    SetShown(closedIcon, false);
    SetShown(openedIcon, true);
    Copy(*openChestPanel, chestCenter->transform()->position(), Quaternion{}, chestPanel->transform());
}

void HomeController::ResetChestTime() {
    SetShown(closedIcon, true);
    SetShown(openedIcon, false);
    SetShown(chestCountDownText, true);
    if (Animator* shake = ChestAnimator(chestStruct)) shake->SetEnabled(true);
    // The moment has to move ahead along with the cleared flags; with the old one the next tick
    // would offer the same chest again.
    LoadDailyChestData(DateTime::Now().AddDays(DailyChestData::waitDays));
    timeReached = false;
    chestOpening = false;
}
