#include "powers/PowerController.h"

#include <algorithm>

#include "arena/AnimalController.h"
#include "arena/BShController.h"
#include "arena/RingFlash.h"
#include "arena/TargetController.h"
#include "audio/AudioManager.h"
#include "core/objects/Wiring.h"
#include "core/platform/Application.h"
#include "core/time/GameTime.h"
#include "data/DataManager.h"
#include "play/GameController.h"
#include "play/GameMaster.h"
#include "powers/PowerKinds.h"
#include "shooting/ArrowController.h"

namespace {

size_t Index(PowerController::CVPower power) { return size_t(power); }

void ShowCount(const Ref<Text>& label, int count, bool videoOffered) {
    // "+" promises a refill by video; where none can show, a spent power reads 0.
    label->text = count >= 1 ? std::to_string(count) : videoOffered ? "+" : "0";
}

}  // namespace

std::vector<std::string> PowerController::UnsetFields() const {
    std::vector<std::string> unset = UNSET_FIELDS(videoStatusText);
    for (const PowerKindRow& row : powerKinds) {
        wiring::Check(row.buttonName, this->*row.button, unset);
        wiring::Check(row.countName, this->*row.count, unset);
    }
    return unset;
}

void PowerController::OnFirstTick() {
    if (GameMaster* master = GameMaster::instance.get()) bowPower = master->currentBow.bowPower;
    powersData = DataManager::GetInstance().GetPowersData();
    LoadBowPowersButton();
    LoadBowPowersCount();
}

void PowerController::OnDisabled() {
    // A routine cut short (the scene left) never reaches its last step: clear
    // what it set, so no power runs on into the next level scene.
    for (const PowerKindRow& row : powerKinds) {
        if (lockedUntil[Index(row.kind)] <= 0.f) continue;
        SetEffect(row.kind, false);
        Unlock(row.kind);
    }
}

void PowerController::LoadBowPowersButton() {
    // Only activates: the buttons of powers the bow lacks stay as the scene has them.
    for (const PowerKindRow& row : powerKinds)
        if (Offers(row.kind)) (this->*row.button)->sceneObject()->SetActive(true);
}

void PowerController::LoadBowPowersCount() {
    const bool video = videoOffered = AdsManager::CanOfferVideo();
    for (const PowerKindRow& row : powerKinds)
        if (Offers(row.kind)) ShowCount(this->*row.count, CountOf(row.kind), video);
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
    Lock(CVPower::SLOWMOTION);
    SetEffect(CVPower::SLOWMOTION, true);
    co_await WaitSeconds{effectSeconds};
    SetEffect(CVPower::SLOWMOTION, false);
    Unlock(CVPower::SLOWMOTION);
}

Routine PowerController::FreezeTime() {
    Lock(CVPower::FREEZEALL);
    SetEffect(CVPower::FREEZEALL, true);
    co_await WaitSeconds{effectSeconds};
    SetEffect(CVPower::FREEZEALL, false);
    Unlock(CVPower::FREEZEALL);
}

Routine PowerController::ShieldAllTargets() {
    Lock(CVPower::TARGETSSHIELD);
    SetEffect(CVPower::TARGETSSHIELD, true);
    co_await WaitSeconds{effectSeconds};
    SetEffect(CVPower::TARGETSSHIELD, false);
    Unlock(CVPower::TARGETSSHIELD);
}

Routine PowerController::ShootTargetCenter() {
    Lock(CVPower::CENTER);
    co_await WaitSeconds{1.f};
    if (GameController* game = GameController::instance.get()) game->centerShoot += 1;
    // The ring it scores lights up, and it sounds like a centre hit.
    RingFlash::FlashEverywhere(10);
    if (AudioManager::instance) AudioManager::instance->PlayBullseyeEffect();
    co_await WaitSeconds{1.f};
    Unlock(CVPower::CENTER);
}

void PowerController::SetEffect(CVPower power, bool on) {
    switch (power) {
        case CVPower::SLOWMOTION: TargetController::inSlowMotion = BShController::inSlowMotion = on; break;
        case CVPower::TARGETSSHIELD: TargetController::inShield = AnimalController::inShield = on; break;
        case CVPower::FREEZEALL: TargetController::inFreeze = BShController::inFreeze = on; break;
        case CVPower::GHOST:
        case CVPower::CENTER: break;  // they work on the arrow and the game's counter, not through flags
    }
}

void PowerController::Lock(CVPower power) {
    (this->*PowerKindOf(power).button)->interactable = false;
    lockedUntil[Index(power)] = GameTime::sinceStart() + LockSeconds(power);
}

void PowerController::Unlock(CVPower power) {
    if (lockedUntil[Index(power)] <= 0.f) return;
    (this->*PowerKindOf(power).button)->interactable = true;
    lockedUntil[Index(power)] = 0.f;
}

// --- refill by video ---------------------------------------------------------

void PowerController::ShowVideo(CVPower power) {
    // A spent power reads "0" where no video can show: the press offers nothing.
    if (!AdsManager::CanOfferVideo()) return;
    videoStatusText->sceneObject()->SetActive(true);
    if (!Application::internetReachable()) {
        ShowFailure("No internet connection!");
        return;
    }
    cvPower = power;
    videoStatusText->text = "looking for video...";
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
    videoStatusText->sceneObject()->SetActive(false);
    ReloadPowersData();
}

void PowerController::ShowFailure(const std::string& message) {
    text = message;
    StartRoutine(OnVideoFailed());
}

Routine PowerController::OnVideoFailed() {
    videoStatusText->text = text;
    co_await WaitSeconds{1.f};
    videoStatusText->sceneObject()->SetActive(false);
}

// --- what the panel's look reads -----------------------------------------------

bool PowerController::Offers(CVPower power) const { return bowPower.*SavedPowerOf(power).offered; }

int PowerController::CountOf(CVPower power) const { return powersData.*SavedPowerOf(power).count; }

float PowerController::LockedFor(CVPower power) const {
    const float until = lockedUntil[Index(power)];
    return until > 0.f ? std::max(0.f, until - GameTime::sinceStart()) : 0.f;
}

float PowerController::LockSeconds(CVPower power) { return PowerKindOf(power).lockSeconds; }

int* PowerController::CountField(CVPower power) {
    // A request for a power outside the table raises nothing.
    if (Index(power) >= powerCount) return nullptr;
    return &(powersData.*SavedPowerOf(power).count);
}
