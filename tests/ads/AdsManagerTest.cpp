// The ad manager over the local ads service: start-up per platform, showing,
// outcomes for the last requester only, one manager for the whole run.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <thread>
#include <vector>

#include "ads/AdsManager.h"
#include "content/Persistent.h"
#include "core/ads/AdsService.h"
#include "core/platform/Application.h"
#include "tests/core/objects/EngineFixture.h"

namespace {

using RVStatus = AdsManager::RVStatus;

// A requester as the game's screens are: it empties the event, registers
// its own handler and asks for a rewarded video.
class Requester final : public Behaviour {
public:
    static inline int calls = 0;  // outlives the requesters
    std::vector<RVStatus> outcomes;
    std::thread::id handledOn;
    // The handler is registered before the ad is asked for, so it stays in place even when the
    // request is refused and this returns false.
    bool Request() {
        AdsManager::instance->onRewardedVideoEvent.RemoveAllListeners();
        AdsManager::instance->onRewardedVideoEvent.AddListener(this, &Requester::OnStatus);
        return AdsManager::instance->ShowRewardedVideoAd();
    }
    // Keeps the thread as well as the status, so a test can tell where the handler ran.
    void OnStatus(RVStatus s) {
        ++calls;
        outcomes.push_back(s);
        handledOn = std::this_thread::get_id();
    }
};

// Runs the manager in a scene with two requesters. The service, the internet override and the
// platform are global, so SetUp puts them in a known state and TearDown puts them back for the
// tests that follow.
class AdsManagerTest : public EngineTest {
protected:
    void SetUp() override {
        AdsService::Reset();
        Application::SetInternetOverride(true);
        Application::SetPlatform(Platform::Android);
    }
    void TearDown() override {
        AdsService::Reset();
        Application::ClearInternetOverride();
        Application::SetPlatform(Platform::Other);
    }
    // The mode is set before the scene is built, so the manager starts up with it in force. A test
    // may call this again: first and second then point to the new scene's requesters.
    void Start(AdsMode mode) {
        AdsService::SetMode(mode);
        StartIn([this] {
            BuildAdsManager();
            first = SceneObject::Create("First")->Add<Requester>();
            second = SceneObject::Create("Second")->Add<Requester>();
        });
        Frames(1);
    }
    Ref<Requester> first;
    Ref<Requester> second;
};

struct PlatformCase {
    Platform platform;
    bool initialised;
};
std::ostream& operator<<(std::ostream& os, const PlatformCase& c) {
    return os << "platform " << int(c.platform);
}
class AdsPlatformTest : public AdsManagerTest, public ::testing::WithParamInterface<PlatformCase> {};

// The fixture has already chosen Android; the case's platform replaces it before Start, because
// the manager decides at start-up whether to initialise the service.
TEST_P(AdsPlatformTest, TheServiceIsInitialisedOnlyOnAPhonePlatform) {
    Application::SetPlatform(GetParam().platform);
    Start(AdsMode::Finish);
    EXPECT_EQ(AdsService::isInitialized(), GetParam().initialised);
}
INSTANTIATE_TEST_SUITE_P(Platforms, AdsPlatformTest,
                         ::testing::Values(PlatformCase{Platform::Android, true},
                                           PlatformCase{Platform::IOS, true},
                                           PlatformCase{Platform::Other, false}));

TEST_F(AdsManagerTest, GameIdentifiersComeFromTheBuildsEnvironment) {
    setenv("ARCHERY_ADS_ANDROID_ID", "1234567", 1);
    Start(AdsMode::Finish);
    // Unset before the identifier is read, so the check below passes only if the manager took the
    // value while starting.
    unsetenv("ARCHERY_ADS_ANDROID_ID");
    EXPECT_EQ(AdsManager::instance->androidGameId(), "1234567");
    EXPECT_FALSE(AdsManager::instance->iosGameId().empty());  // a placeholder
}

TEST_F(AdsManagerTest, EachAdOutcomeReachesTheHandlerAsItsStatus) {
    struct Case {
        AdsMode mode;
        RVStatus status;
    };
    for (const Case c : {Case{AdsMode::Finish, RVStatus::FINISHED}, Case{AdsMode::Skip, RVStatus::SKIPPED},
                         Case{AdsMode::Fail, RVStatus::FAILED}}) {
        // A new start for each case brings new requesters, whose outcome lists are empty again.
        Start(c.mode);
        ASSERT_TRUE(first->Request());
        EXPECT_TRUE(first->outcomes.empty());  // the outcome comes later
        Frames(1);
        EXPECT_EQ(first->outcomes, std::vector<RVStatus>{c.status}) << int(c.mode);
    }
}

TEST_F(AdsManagerTest, NothingIsShownWithoutInternetOrAReadyPlacement) {
    // The mode would let an ad finish, so the missing internet alone accounts for the refusals.
    // The second half swaps the two: internet is back and the mode has nothing ready.
    Start(AdsMode::Finish);
    Application::SetInternetOverride(false);
    EXPECT_FALSE(first->Request());
    EXPECT_FALSE(AdsManager::instance->ShowInterstitialAd());
    // Gives a wrongly queued outcome time to arrive before the list is checked.
    Frames(2);
    EXPECT_TRUE(first->outcomes.empty());

    Application::SetInternetOverride(true);
    AdsService::SetMode(AdsMode::None);
    EXPECT_FALSE(first->Request());
    EXPECT_FALSE(AdsManager::instance->ShowInterstitialAd());
}

TEST_F(AdsManagerTest, ASecondRequestTakesOverTheHandler) {
    Start(AdsMode::Finish);
    ASSERT_TRUE(first->Request());
    // Both requests are made before a frame runs, so the first handler is gone by the time any
    // outcome is delivered.
    ASSERT_TRUE(second->Request());
    Frames(1);
    EXPECT_TRUE(first->outcomes.empty());
    EXPECT_FALSE(second->outcomes.empty());
}

TEST_F(AdsManagerTest, AnOutcomeForAHandlerOfAnUnloadedSceneIsDropped) {
    Start(AdsMode::Finish);
    ASSERT_TRUE(first->Request());
    Scenes::Register("Home", [] {});
    Scenes::Load("Home");
    Frames(1);
    // The reference reads as null once its scene is unloaded, which shows that the requester is
    // really gone while its handler was never removed.
    ASSERT_FALSE(first);
    // Taken after the scene change, so an outcome that arrived during it does not count. The
    // counter is static because there is no requester left to ask.
    const int before = Requester::calls;
    EXPECT_TRUE(AdsManager::instance->ShowInterstitialAd());
    Frames(2);  // the interstitial's end finds only the stale handler
    EXPECT_EQ(Requester::calls, before);
}

TEST_F(AdsManagerTest, AResultReportedOffTheGameThreadIsHandledOnIt) {
    Start(AdsMode::Finish);
    ASSERT_TRUE(first->Request());
    Frames(1);
    // Drops the outcome of the ordinary request, so that what arrives next can only come from the
    // other thread.
    first->outcomes.clear();
    std::thread service([] { AdsManager::instance->OnAdFinished("rewardedVideo", AdOutcome::Skipped); });
    // After the join the call has returned; a list that is still empty means the result was queued
    // and not handled on the spot. The next frame delivers it on the test's own thread, which is
    // the one that runs the frames.
    service.join();
    EXPECT_TRUE(first->outcomes.empty());
    Frames(1);
    EXPECT_EQ(first->outcomes, std::vector<RVStatus>{RVStatus::SKIPPED});
    EXPECT_EQ(first->handledOn, std::this_thread::get_id());
}

TEST_F(AdsManagerTest, ALaterCopyDestroysItselfAndTheFlagRunsOn) {
    Start(AdsMode::Finish);
    const Ref<AdsManager> manager = AdsManager::instance;
    EXPECT_TRUE(manager->canViewVideoInGame);
    // Now false, unlike the value a manager starts with, so a new copy taking over would show in
    // the check below.
    manager->canViewVideoInGame = !manager->canViewVideoInGame;  // as a game over does

    Scenes::Register("Level", [] { BuildAdsManager(); });
    Scenes::Load("Level");
    Frames(2);
    EXPECT_EQ(AdsManager::instance, manager);
    EXPECT_FALSE(manager->canViewVideoInGame);
    // Searches the active scene alone: the copy built there has gone, and the surviving manager
    // lives outside it.
    EXPECT_EQ(engine.activeScene()->Find("AdsManager"), nullptr);

    // The copy unregistered nothing: outcomes still arrive.
    ASSERT_TRUE(manager->ShowRewardedVideoAd());
    bool finished = false;
    // Adding the listener after the request is early enough, as the outcome is delivered on a
    // later frame.
    manager->onRewardedVideoEvent.AddListener([&finished](RVStatus s) { finished = s == RVStatus::FINISHED; });
    Frames(1);
    EXPECT_TRUE(finished);
}

}  // namespace
