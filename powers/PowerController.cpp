#include "powers/PowerController.h"

#include <algorithm>

#include "arena/AnimalController.h"
#include "arena/BShController.h"
#include "arena/TargetController.h"
#include "core/platform/Application.h"
#include "core/time/GameTime.h"
#include "data/DataManager.h"
#include "play/GameController.h"
#include "play/GameMaster.h"
#include "shooting/ArrowController.h"

namespace {

size_t Index(PowerController::CVPower power) { return size_t(power); }

void SetActive(const Ref<Button>& button, bool active) {
    if (Button* b = button.get()) b->sceneObject()->SetActive(active);
}

void ShowCount(const Ref<Text>& label, int count, bool videoOffered) {
    // "+" promises a refill by video; where none can show, a spent power reads 0.
    if (Text* t = label.get()) t->text = count >= 1 ? std::to_string(count) : videoOffered ? "+" : "0";
}

}  // namespace

void PowerController::OnFirstTick() {
    if (GameMaster* master = GameMaster::instance.get()) bowPower = master->currentBow.bowPower;
    powersData = DataManager::GetInstance().GetPowersData();
    LoadBowPowersButton();
    LoadBowPowersCount();
}

void PowerController::OnDisabled() {
    // A routine cut short (the scene left) never reaches its last step: clear
    // what it set, so no power runs on into the next level scene.
    auto cut = [this](CVPower power) { return lockedUntil[Index(power)] > 0.f; };
    if (cut(CVPower::SLOWMOTION)) TargetController::inSlowMotion = BShController::inSlowMotion = false;
    if (cut(CVPower::FREEZEALL)) TargetController::inFreeze = BShController::inFreeze = false;
    if (cut(CVPower::TARGETSSHIELD)) TargetController::inShield = AnimalController::inShield = false;
    Unlock(CVPower::SLOWMOTION, slowMotionButton.get());
    Unlock(CVPower::FREEZEALL, freezeAllButton.get());
    Unlock(CVPower::TARGETSSHIELD, targetsShieldButton.get());
    Unlock(CVPower::CENTER, centerShootButton.get());
}

void PowerController::LoadBowPowersButton() {
    // Only activates: the buttons of powers the bow lacks stay as the scene has them.
    if (bowPower.ghostArrow) SetActive(ghostArrowButton, true);
    if (bowPower.slowMotion) SetActive(slowMotionButton, true);
    if (bowPower.targetsShield) SetActive(targetsShieldButton, true);
    if (bowPower.freezeAll) SetActive(freezeAllButton, true);
    if (bowPower.centerShoot) SetActive(centerShootButton, true);
}

void PowerController::LoadBowPowersCount() {
    const bool video = videoOffered = AdsManager::CanOfferVideo();
    if (bowPower.ghostArrow) ShowCount(ghostArrowCount, powersData.ghostArrowCount, video);
    if (bowPower.slowMotion) ShowCount(slowMotionCount, powersData.slowMotionCount, video);
    if (bowPower.targetsShield) ShowCount(targetsShieldCount, powersData.targetsShieldCount, video);
    if (bowPower.freezeAll) ShowCount(freezeAllCount, powersData.freezeAllCount, video);
    if (bowPower.centerShoot) ShowCount(centerShootCount, powersData.centerShootCount, video);
}

void PowerController::OnTick() {
    // The network comes and goes during a level: the spent counts follow it.
    if (AdsManager::CanOfferVideo() != videoOffered) LoadBowPowersCount();
}

void PowerController::ReloadPowersData() {
    DataManager& data = DataManager::GetInstance();
    data.SavePowersData(powersData);
    powersData = data.GetPowersData();
    LoadBowPowersCount();
}

// --- the five powers ---------------------------------------------------------

void PowerController::ShootGhostArrow() {
    ArrowController* arrow = ArrowController::currentArrow.get();
    if (powersData.ghostArrowCount <= 0 || (arrow && arrow->inGhostMode)) {
        ShowVideo(CVPower::GHOST);
        return;
    }
    // No arrow on the bow (the budget is spent): nothing to make a ghost of,
    // so nothing is paid.
    if (!arrow) return;
    arrow->inGhostMode = true;
    powersData.ghostArrowCount -= 1;
    ReloadPowersData();
}

void PowerController::StartSlowMotion() { UseTimedPower(CVPower::SLOWMOTION, &PowerController::SlowTime); }
void PowerController::ActivateTargetsShield() {
    UseTimedPower(CVPower::TARGETSSHIELD, &PowerController::ShieldAllTargets);
}
void PowerController::FreezAll() { UseTimedPower(CVPower::FREEZEALL, &PowerController::FreezeTime); }
void PowerController::CenterAutoShoot() { UseTimedPower(CVPower::CENTER, &PowerController::ShootTargetCenter); }

void PowerController::UseTimedPower(CVPower power, Routine (PowerController::*routine)()) {
    int* count = CountField(power);
    if (*count <= 0) {
        ShowVideo(power);
        return;
    }
    // Runs at once up to its first wait: the button is locked and the flags
    // set before the count is paid.
    StartRoutine((this->*routine)());
    *count -= 1;
    ReloadPowersData();
}

Routine PowerController::SlowTime() {
    Lock(CVPower::SLOWMOTION, slowMotionButton.get());
    TargetController::inSlowMotion = true;
    BShController::inSlowMotion = true;
    co_await WaitSeconds{effectSeconds};
    TargetController::inSlowMotion = false;
    BShController::inSlowMotion = false;
    Unlock(CVPower::SLOWMOTION, slowMotionButton.get());
}

Routine PowerController::FreezeTime() {
    Lock(CVPower::FREEZEALL, freezeAllButton.get());
    TargetController::inFreeze = true;
    BShController::inFreeze = true;
    co_await WaitSeconds{effectSeconds};
    TargetController::inFreeze = false;
    BShController::inFreeze = false;
    Unlock(CVPower::FREEZEALL, freezeAllButton.get());
}

Routine PowerController::ShieldAllTargets() {
    Lock(CVPower::TARGETSSHIELD, targetsShieldButton.get());
    TargetController::inShield = true;
    AnimalController::inShield = true;
    co_await WaitSeconds{effectSeconds};
    TargetController::inShield = false;
    AnimalController::inShield = false;
    Unlock(CVPower::TARGETSSHIELD, targetsShieldButton.get());
}

Routine PowerController::ShootTargetCenter() {
    Lock(CVPower::CENTER, centerShootButton.get());
    co_await WaitSeconds{1.f};
    if (GameController* game = GameController::instance.get()) game->centerShoot += 1;
    co_await WaitSeconds{1.f};
    Unlock(CVPower::CENTER, centerShootButton.get());
}

void PowerController::Lock(CVPower power, Button* button) {
    if (button) button->interactable = false;
    lockedUntil[Index(power)] = GameTime::sinceStart() + LockSeconds(power);
}

void PowerController::Unlock(CVPower power, Button* button) {
    if (lockedUntil[Index(power)] <= 0.f) return;
    if (button) button->interactable = true;
    lockedUntil[Index(power)] = 0.f;
}

// --- refill by video ---------------------------------------------------------

void PowerController::ShowVideo(CVPower power) {
    // A spent power reads "0" where no video can show: the press offers nothing.
    if (!AdsManager::CanOfferVideo()) return;
    if (Text* status = videoStatusText.get()) status->sceneObject()->SetActive(true);
    if (!Application::internetReachable()) {
        ShowFailure("No internet connection!");
        return;
    }
    cvPower = power;
    if (Text* status = videoStatusText.get()) status->text = "looking for video...";
    AdsManager* ads = AdsManager::instance.get();
    if (!ads) {
        ShowFailure("sorry no video found...");
        return;
    }
    ads->onRewardedVideoEvent.RemoveAllListeners();
    ads->onRewardedVideoEvent.AddListener(this, &PowerController::OnVideStatusChange);
    if (!ads->ShowRewardedVideoAd()) ShowFailure("sorry no video found...");
}

void PowerController::OnVideStatusChange(AdsManager::RVStatus status) {
    switch (status) {
        case AdsManager::RVStatus::FINISHED: OnVideoSuccess(); break;
        case AdsManager::RVStatus::SKIPPED:
        case AdsManager::RVStatus::FAILED: ShowFailure("sorry no video found..."); break;
    }
}

void PowerController::OnVideoSuccess() {
    if (int* count = CountField(cvPower)) *count += 1;
    if (Text* status = videoStatusText.get()) status->sceneObject()->SetActive(false);
    ReloadPowersData();
}

void PowerController::ShowFailure(const std::string& message) {
    text = message;
    StartRoutine(OnVideoFailed());
}

Routine PowerController::OnVideoFailed() {
    if (Text* status = videoStatusText.get()) status->text = text;
    co_await WaitSeconds{1.f};
    if (Text* status = videoStatusText.get()) status->sceneObject()->SetActive(false);
}

// --- what the panel's look reads -----------------------------------------------

bool PowerController::Offers(CVPower power) const {
    switch (power) {
        case CVPower::GHOST: return bowPower.ghostArrow;
        case CVPower::SLOWMOTION: return bowPower.slowMotion;
        case CVPower::TARGETSSHIELD: return bowPower.targetsShield;
        case CVPower::FREEZEALL: return bowPower.freezeAll;
        case CVPower::CENTER: return bowPower.centerShoot;
    }
    return false;
}

int PowerController::CountOf(CVPower power) const {
    switch (power) {
        case CVPower::GHOST: return powersData.ghostArrowCount;
        case CVPower::SLOWMOTION: return powersData.slowMotionCount;
        case CVPower::TARGETSSHIELD: return powersData.targetsShieldCount;
        case CVPower::FREEZEALL: return powersData.freezeAllCount;
        case CVPower::CENTER: return powersData.centerShootCount;
    }
    return 0;
}

float PowerController::LockedFor(CVPower power) const {
    const float until = lockedUntil[Index(power)];
    return until > 0.f ? std::max(0.f, until - GameTime::sinceStart()) : 0.f;
}

float PowerController::LockSeconds(CVPower power) {
    switch (power) {
        case CVPower::GHOST: return 0.f;
        case CVPower::CENTER: return 2.f;
        default: return effectSeconds;
    }
}

int* PowerController::CountField(CVPower power) {
    switch (power) {
        case CVPower::GHOST: return &powersData.ghostArrowCount;
        case CVPower::SLOWMOTION: return &powersData.slowMotionCount;
        case CVPower::TARGETSSHIELD: return &powersData.targetsShieldCount;
        case CVPower::FREEZEALL: return &powersData.freezeAllCount;
        case CVPower::CENTER: return &powersData.centerShootCount;
    }
    return nullptr;
}
