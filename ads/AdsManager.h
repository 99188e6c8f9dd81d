#pragma once
// The game's one contact with the ads service: interstitials on "video",
// rewarded videos on "rewardedVideo", and the outcome handed to the handler
// of the last requester. One instance lives for the whole run.

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/ads/AdsService.h"
#include "core/objects/Event.h"
#include "core/objects/SceneObject.h"

class AdsManager final : public Behaviour, public AdsServiceListener {
public:
    enum class RVStatus : int32_t { FINISHED = 0, SKIPPED = 1, FAILED = 2 };
    using OnRewardedVideoEvent = Event<RVStatus>;

    static inline Ref<AdsManager> instance;

    AdsManager();
    AdsManager(const AdsManager& other);

    /// Receives the outcome of every finished advertisement. A requester
    /// empties it and adds its own handler before asking for a video.
    OnRewardedVideoEvent onRewardedVideoEvent;
    /// Whether the next game over offers a second chance; flipped at each one.
    bool canViewVideoInGame = true;

    /// Shows an interstitial; false with no internet or nothing ready.
    bool ShowInterstitialAd();
    /// Shows a rewarded video; false with no internet or nothing ready.
    bool ShowRewardedVideoAd();
    /// Whether a video can be offered at all: an instance, the service set
    /// up (it never is on a desktop) and the network there. Where it is
    /// false no screen offers a video, since that offer could never be kept.
    static bool CanOfferVideo();

    /// The service's game identifier for Android builds.
    const std::string& androidGameId() const { return androidID; }
    /// The service's game identifier for iOS builds.
    const std::string& iosGameId() const { return iosID; }

    void OnCreate() override;
    void OnTick() override;
    void OnDestroyed() override;

    void OnAdsReady(const std::string& placementId) override;
    void OnAdsDidError(const std::string& message) override;
    void OnAdsDidStart(const std::string& placementId) override;
    void OnAdFinished(const std::string& placementId, AdOutcome result) override;

private:
    bool Show(const std::string& placementId);
    void Raise(AdOutcome result);

    // Per build: the CMake settings ARCHERY_ADS_ANDROID_ID / ARCHERY_ADS_IOS_ID
    // (placeholders by default); the environment variables of the same names
    // override them on a desktop.
    std::string androidID;
    std::string iosID;
    bool listening = false;
    // Results reported from another thread wait here for the next frame tick.
    std::thread::id gameThread;
    std::mutex pendingLock;
    std::vector<AdOutcome> pending;
};
