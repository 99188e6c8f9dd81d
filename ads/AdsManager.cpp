#include "ads/AdsManager.h"

#include <cstdlib>

#include "core/Application.h"

namespace {
std::string FromEnvironment(const char* name, const char* placeholder) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : std::string(placeholder);
}
}  // namespace

AdsManager::AdsManager()
    : androidID(FromEnvironment("ARCHERY_ADS_ANDROID_ID", "0000000")),
      iosID(FromEnvironment("ARCHERY_ADS_IOS_ID", "0000000")) {}

// The lock, the queue and the registration belong to one object: a copy starts clean.
AdsManager::AdsManager(const AdsManager& other)
    : Behaviour(other),
      AdsListener(other),
      onRewardedVideoEvent(other.onRewardedVideoEvent),
      canViewVideoInGame(other.canViewVideoInGame),
      androidID(other.androidID),
      iosID(other.iosID) {}

void AdsManager::Awake() {
    // A later copy leaves the first one, its handler and its flag untouched.
    if (AdsManager* existing = instance.get(); existing && existing != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
    gameThread = std::this_thread::get_id();

    Advertisement::AddListener(this);
    listening = true;
    switch (Application::platform()) {
        case RuntimePlatform::Android: Advertisement::Initialize(androidID, false); break;
        case RuntimePlatform::IPhonePlayer: Advertisement::Initialize(iosID, false); break;
        case RuntimePlatform::Other: break;
    }
}

void AdsManager::OnDestroy() {
    if (listening) Advertisement::RemoveListener(this);
    listening = false;
}

bool AdsManager::ShowInterstitialAd() { return Show("video"); }

bool AdsManager::ShowRewardedVideoAd() { return Show("rewardedVideo"); }

bool AdsManager::Show(const std::string& placementId) {
    if (Application::internetReachability() == NetworkReachability::NotReachable) return false;
    if (!Advertisement::IsReady(placementId)) return false;
    Advertisement::Show(placementId);
    return true;
}

void AdsManager::OnAdsReady(const std::string&) {}
void AdsManager::OnAdsDidError(const std::string&) {}
void AdsManager::OnAdsDidStart(const std::string&) {}

void AdsManager::OnAdsDidFinish(const std::string&, ShowResult result) {
    // Handlers change the UI and start routines: only ever on the game thread.
    if (std::this_thread::get_id() != gameThread) {
        const std::lock_guard<std::mutex> hold(pendingLock);
        pending.push_back(result);
        return;
    }
    Raise(result);
}

void AdsManager::Update() {
    std::vector<ShowResult> due;
    {
        const std::lock_guard<std::mutex> hold(pendingLock);
        due.swap(pending);
    }
    for (ShowResult result : due) Raise(result);
}

void AdsManager::Raise(ShowResult result) {
    // Handlers bound to a behaviour that is gone are skipped by the event.
    switch (result) {
        case ShowResult::Failed: onRewardedVideoEvent.Invoke(RVStatus::FAILED); break;
        case ShowResult::Skipped: onRewardedVideoEvent.Invoke(RVStatus::SKIPPED); break;
        case ShowResult::Finished: onRewardedVideoEvent.Invoke(RVStatus::FINISHED); break;
        default: break;  // an unknown result raises nothing
    }
}
