/*
 * Runs the second-chance offer after a lost game. GameOver stores the cause in tc and
 * arrowsFinished, and these two fields later pick both the label on the button and the reward. A
 * countdown started on the first tick races the watch button: ShowVideo raises isVideoClicked,
 * which ends the countdown, while running out of time leads to ClosePanel. The outcome of the
 * video comes back through OnVideStatusChange: a finished one sets the state to PLAYING after a
 * short pause, a skipped or failed one sets it to OVER.
 */
#include "ads/WatchVideo.h"

#include "arena/TargetController.h"
#include "core/platform/Application.h"
#include "play/GameController.h"
#include "shooting/BowController.h"

namespace {

void SetActive(const Ref<Button>& control, bool active) { control->sceneObject()->SetActive(active); }

void SetStatus(const Ref<Text>& status, const std::string& text) { status->text = text; }

}  // namespace

void WatchVideo::OnFirstTick() { StartRoutine(StartVideoCountDown()); }

Text* WatchVideo::WatchLabel() const {
    return watchVideoButton->sceneObject()->FindInChildren<Text>(true);
}

// The target is tested first, so when the bird was hit and the arrows are gone too, the bird is
// named.
const char* WatchVideo::CauseOf(const TargetController* target, bool arrowsOut) {
    return target ? "An arrow hit the bird!" : arrowsOut ? "Out of arrows!" : "Time is up!";
}

void WatchVideo::GameOver(TargetController* target, bool arrowsOut) {
    tc = target;
    arrowsFinished = arrowsOut;
    videoStatusText->sceneObject()->SetActive(false);
    SetActive(watchVideoButton, true);
    if (Text* cause = causeText.get())  // optional
        cause->text = CauseOf(target, arrowsFinished);
    Text* label = WatchLabel();
    if (!label) return;
    const int timeLeft = GameController::instance ? GameController::instance->timeLeft : 0;
    if (!target && arrowsFinished && timeLeft > 10) {
        label->text = "+10 arrows";
    } else if (!target && !arrowsFinished) {
        label->text = "+20 seconds";
    } else if (target && !arrowsFinished) {
        label->text = "second chance";
    }
    // Arrows spent with 10 seconds or fewer left: the label keeps its text.
}

Routine WatchVideo::StartVideoCountDown() {
    int counter = 5;
    co_await WaitSeconds{1.f};
    for (;;) {
        // The first number, 5, appears one second after the start and 0 five seconds later;
        // counter is then -1 and the loop ends.
        videoCountDownText->text = std::to_string(counter);
        counter -= 1;
        // A click is noticed only when the routine wakes, so the number can stay for up to a
        // second after it.
        if (isVideoClicked) {
            videoCountDownText->sceneObject()->SetActive(false);
            co_return;
        }
        if (counter < 0) break;
        co_await WaitSeconds{1.f};
    }
    sceneObject()->SetActive(false);
    ClosePanel();
}

void WatchVideo::ClosePanel() {
    if (TargetController* target = tc.get()) target->BirdKillEffect();
    GameController::SetState(GameController::GState::OVER);
    if (GameController* game = GameController::instance.get()) game->gameOverPanel->SetActive(true);
}

void WatchVideo::ShowVideo() {
    // Raised before anything can fail: once the button is pressed, the countdown must not close
    // the panel over the status text.
    isVideoClicked = true;
    SetActive(watchVideoButton, false);
    videoStatusText->sceneObject()->SetActive(true);
    if (!Application::internetReachable()) {
        OnRewardVideoAdFail("No internet connection!");
        return;
    }
    SetStatus(videoStatusText, "looking for video...");
    AdsManager* ads = AdsManager::instance.get();
    if (!ads) {
        OnRewardVideoAdFail("sorry, no video found");
        return;
    }
    // The ads object outlives scenes, so handlers of an earlier requester are dropped first. The
    // new one is added before the request, so that no outcome can come too early for it.
    ads->onRewardedVideoEvent.RemoveAllListeners();
    ads->onRewardedVideoEvent.AddListener(this, &WatchVideo::OnVideStatusChange);
    if (!ads->ShowRewardedVideoAd()) OnRewardVideoAdFail("sorry, no video found");
}

void WatchVideo::OnVideStatusChange(AdsManager::RVStatus status) {
    // An outcome that arrives after the offer was declined changes nothing:
    // the game is over and its panel shown.
    if (GameController::instance && GameController::instance->state() != GameController::GState::PAUSED) return;
    switch (status) {
        case AdsManager::RVStatus::FINISHED: OnRewardVideoAdSuccess(); break;
        // A video broken off by the player earns nothing and ends like a failed one.
        case AdsManager::RVStatus::SKIPPED:
        case AdsManager::RVStatus::FAILED: OnRewardVideoAdFail("sorry, no video found"); break;
    }
}

void WatchVideo::OnRewardVideoAdFail(const std::string& text) {
    GameController::SetState(GameController::GState::OVER);
    SetStatus(videoStatusText, text);
    if (TargetController* target = tc.get()) target->BirdKillEffect();
}

void WatchVideo::OnRewardVideoAdSuccess() {
    TargetController* target = tc.get();
    if (!target && arrowsFinished) {
        GameController::RewardArrows();
        if (BowController* bow = BowController::instance.get()) bow->CreateArrow();
        SetStatus(videoStatusText, "congrats +10 more arrows");
    } else if (!target && !arrowsFinished) {
        if (GameController* game = GameController::instance.get()) game->timeLeft += rewardSeconds;
        SetStatus(videoStatusText, "congrats +20 more seconds");
    } else if (target && !arrowsFinished) {
        SetStatus(videoStatusText, "congrats you have a second chance");
    } else {
        return;
    }
    StartRoutine(ResumeFromReward());
}

// The close button goes first, so that it cannot end the game while play is about to resume. The
// congratulation stays for one second, "2" for half a second and "1" for a second: 2.5 seconds in
// all.
Routine WatchVideo::ResumeFromReward() {
    SetActive(closeButton, false);
    co_await WaitSeconds{1.f};
    SetStatus(videoStatusText, "2");
    co_await WaitSeconds{0.5f};
    SetStatus(videoStatusText, "1");
    co_await WaitSeconds{1.f};
    sceneObject()->SetActive(false);
    GameController::SetState(GameController::GState::PLAYING);
}
