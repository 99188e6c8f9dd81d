#include "ads/AdsManager.h"

#include <cstdlib>

#include "core/platform/Application.h"

namespace {
std::string FromEnvironment(const char* name, const char* placeholder) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : std::string(placeholder);
}
}  // namespace

AdsManager::AdsManager()
    : androidID(FromEnvironment("ARCHERY_ADS_ANDROID_ID", ARCHERY_ADS_ANDROID_ID_BUILD)),
      iosID(FromEnvironment("ARCHERY_ADS_IOS_ID", ARCHERY_ADS_IOS_ID_BUILD)) {}

// The lock, the queue and the registration belong to one object: a copy starts clean.
AdsManager::AdsManager(const AdsManager& other)
    : Behaviour(other),
      AdsServiceListener(other),
      onRewardedVideoEvent(other.onRewardedVideoEvent),
      canViewVideoInGame(other.canViewVideoInGame),
      androidID(other.androidID),
      iosID(other.iosID) {}

void AdsManager::OnCreate() {
    // A later copy leaves the first one, its handler and its flag untouched.
    if (AdsManager* existing = instance.get(); existing && existing != this) {
        Destroy(sceneObject());
        return;
    }
    instance = this;
    KeepAcrossScenes(sceneObject());
    gameThread = std::this_thread::get_id();

    AdsService::AddListener(this);
    listening = true;
    switch (Application::platform()) {
        case Platform::Android: AdsService::Initialize(androidID, false); break;
        case Platform::IOS: AdsService::Initialize(iosID, false); break;
        case Platform::Other: break;
    }
}

void AdsManager::OnDestroyed() {
    if (listening) AdsService::RemoveListener(this);
    listening = false;
}

bool AdsManager::CanOfferVideo() {
    return instance && AdsService::isInitialized() && Application::internetReachable();
}

bool AdsManager::ShowInterstitialAd() { return Show("video"); }

bool AdsManager::ShowRewardedVideoAd() { return Show("rewardedVideo"); }

bool AdsManager::Show(const std::string& placementId) {
    if (!Application::internetReachable()) return false;
    if (!AdsService::IsReady(placementId)) return false;
    AdsService::Show(placementId);
    return true;
}

void AdsManager::OnAdsReady(const std::string&) {}
void AdsManager::OnAdsDidError(const std::string&) {}
void AdsManager::OnAdsDidStart(const std::string&) {}

void AdsManager::OnAdFinished(const std::string&, AdOutcome result) {
    // Handlers change the UI and start routines: only ever on the game thread.
    if (std::this_thread::get_id() != gameThread) {
        const std::lock_guard<std::mutex> hold(pendingLock);
        pending.push_back(result);
        return;
    }
    Raise(result);
}

void AdsManager::OnTick() {
    std::vector<AdOutcome> due;
    {
        const std::lock_guard<std::mutex> hold(pendingLock);
        due.swap(pending);
    }
    for (AdOutcome result : due) Raise(result);
}

void AdsManager::Raise(AdOutcome result) {
    // Handlers bound to a behaviour that is gone are skipped by the event.
    switch (result) {
        case AdOutcome::Failed: onRewardedVideoEvent.Invoke(RVStatus::FAILED); break;
        case AdOutcome::Skipped: onRewardedVideoEvent.Invoke(RVStatus::SKIPPED); break;
        case AdOutcome::Finished: onRewardedVideoEvent.Invoke(RVStatus::FINISHED); break;
        default: break;  // an unknown result raises nothing
    }
}
