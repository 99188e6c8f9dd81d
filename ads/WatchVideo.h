#pragma once
// The second-chance offer at a lost game: one reward by cause (the bird hit,
// the time or the arrows), five seconds to accept, a rewarded video, then
// either play resumes after a short "2", "1" or the game ends for good.

#include <string>

#include "ads/AdsManager.h"
#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/time/Routine.h"
#include "core/ui/Ui.h"

class TargetController;

class WatchVideo final : public Behaviour {
public:
    Ref<Button> closeButton;        // editor-set
    Ref<Button> watchVideoButton;   // editor-set; its first text carries the offer label
    Ref<Text> videoStatusText;      // editor-set
    Ref<Text> videoCountDownText;   // editor-set
    Ref<Text> causeText;            // editor-set, optional: why the game stopped
    REQUIRED_FIELDS(closeButton, watchVideoButton, videoStatusText, videoCountDownText)

    /// Seconds a time reward adds (the offer says 20).
    static constexpr int rewardSeconds = 22;

    /// Why a game was lost, as the panels say it.
    static const char* CauseOf(const TargetController* tc, bool arrowsFinished);

    /// Sets up the offer for the cause of the lost game.
    void GameOver(TargetController* tc, bool arrowsFinished);
    /// The watch button: asks for the rewarded video.
    void ShowVideo();
    /// Declines the offer: the game ends and the game-over panel shows.
    void ClosePanel();
    /// The outcome of the rewarded video.
    void OnVideStatusChange(AdsManager::RVStatus status);

    void OnFirstTick() override;

private:
    void OnRewardVideoAdSuccess();
    void OnRewardVideoAdFail(const std::string& text);
    Routine StartVideoCountDown();
    Routine ResumeFromReward();
    Text* WatchLabel() const;

    Ref<TargetController> tc;
    bool arrowsFinished = false;
    bool isVideoClicked = false;
};
