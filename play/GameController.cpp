#include "play/GameController.h"

#include <string>

#include "ads/AdsManager.h"
#include "ads/WatchVideo.h"
#include "arena/TargetController.h"
#include "audio/AudioManager.h"
#include "core/animation/Animator.h"
#include "core/time/GameTime.h"
#include "play/GameMaster.h"
#include "play/LevelController.h"
#include "shooting/BowController.h"


namespace {

// Every "VALUE" in the text replaced by the number.
void FillPlaceholder(Text& label, int value) {
    static const std::string placeholder = "VALUE";
    const std::string number = std::to_string(value);
    std::string& s = label.text;
    for (size_t at = s.find(placeholder); at != std::string::npos; at = s.find(placeholder, at + number.size()))
        s.replace(at, placeholder.size(), number);
}

}  // namespace

bool GameController::IsPlaying() { return instance && instance->gState == GState::PLAYING; }
bool GameController::IsFinished() { return instance && instance->gState == GState::FINISHED; }
bool GameController::NoArrowLeft() { return instance && instance->arrowsLeft <= 0; }

void GameController::SetState(GState state) {
    if (instance) instance->gState = state;
}

void GameController::RemoveArrows() {
    if (instance) instance->arrowsLeft -= 1;
}

void GameController::RewardArrows() {
    if (instance) instance->arrowsLeft += 10;
}

const char* GameController::StateName(GState state) {
    switch (state) {
        case GState::LOADING: return "LOADING";
        case GState::PLAYING: return "PLAYING";
        case GState::PAUSED: return "PAUSED";
        case GState::STOPED: return "STOPED";
        case GState::FINISHED: return "FINISHED";
        case GState::OVER: return "OVER";
        case GState::EXITED: return "EXITED";
    }
    return "UNKNOWN";
}

void GameController::OnCreate() { instance = this; }

void GameController::OnFirstTick() {
    LoadGameController();
    StartRoutine(StartCoountDown());
}

void GameController::LoadGameController() {
    LevelController* level = LevelController::instance.get();
    goldEarned = 0;
    centerShoot = 0;
    timeLeft = level ? level->timeLimit : 0;
    lvlNrText->text = "Lvl:" + std::to_string(level ? level->currentLevelUnlocked : 0);
    arrowsLeft = level ? level->arrowsStart : 0;
    UpdateTextsViews();
}

Routine GameController::StartCoountDown() {
    if (LevelController* level = LevelController::instance.get()) {
        FillPlaceholder(*centerToHitText, level->minCenter);
        FillPlaceholder(*timeLimitText, level->timeLimit);
        FillPlaceholder(*arrowLimitText, level->arrowsStart);
    }
    for (int digit = 3; digit >= 1; --digit) {
        countDownText->text = std::to_string(digit);
        co_await WaitSeconds{1.f};
    }
    startPanel->SetActive(false);
    gState = GState::PLAYING;
}

void GameController::OnTick() {
    if (!GameMaster::isGameReady) return;
    if (gState == GState::PAUSED && pauseButton->isActive()) {
        pauseButton->SetActive(false);
    } else if (gState == GState::PLAYING && !pauseButton->isActive()) {
        pauseButton->SetActive(true);
    }
    UpdateTextsViews();
    if (gState != GState::PLAYING) return;
    UpdateTime();
    if (arrowsLeft == 0 && !BowController::curretArrow && LevelController::instance)
        LevelController::instance->CheckGameAndEnd(true);
}

void GameController::UpdateTextsViews() {
    // A display without one of its three counters is left as it stands, not half refreshed.
    if (!goldText || !arrowText || !timeText) return;
    goldText->text = std::to_string(goldEarned);
    const int minCenter = LevelController::instance ? LevelController::instance->minCenter : 0;
    centerText->text = std::to_string(minCenter - centerShoot);
    timeText->text = std::to_string(timeLeft);
    arrowText->text = std::to_string(arrowsLeft);
}

void GameController::UpdateTime() {
    const float now = GameTime::sinceStart();
    // Steps fall just after whole seconds of game time, at most one per tick.
    if (now - float(lastTimeUpdate) > 1.0f) {
        timeLeft -= 1;
        lastTimeUpdate = int(now);
    }
    if (timeLeft >= 1 && timeLeft <= 10 && !warningActive) {
        SetWarningAnimation(true);
        if (AudioManager::instance) AudioManager::instance->PlayTimesUpEffect();
        warningActive = true;
    }
    if (timeLeft <= 0 && warningActive) {
        SetWarningAnimation(false);
        warningActive = false;
    }
}

void GameController::SetWarningAnimation(bool enabled) {
    if (Animator* animator = timePanel->Find<Animator>()) animator->SetEnabled(enabled);
}

void GameController::PauseTime() { GameTime::SetScale(0.f); }

void GameController::ReleaseTime() { GameTime::SetScale(1.f); }

// Only a game in play pauses, and resuming returns only from that pause: a won
// or lost game, or one held by its second-chance offer, stays as it is.
void GameController::PauseGame() {
    if (gState != GState::PLAYING) return;
    GameTime::SetScale(0.f);
    gState = GState::PAUSED;
    pausedByPlayer = true;
}

void GameController::ResumeGame() {
    GameTime::SetScale(1.f);
    if (gState != GState::PAUSED || !pausedByPlayer) return;
    pausedByPlayer = false;
    gState = GState::PLAYING;
}

void GameController::GoHome() {
    GameTime::SetScale(1.f);
    if (GameMaster::instance) GameMaster::instance->GoHome();
}

void GameController::RestartGame() {
    GameTime::SetScale(1.f);
    if (GameMaster::instance) GameMaster::instance->Restart();
}

// The panel covers the whole screen and takes every press: the game it
// covers must stand still, or its clock runs out while no shot is possible.
void GameController::Settings() {
    if (!heldBySettings) {
        heldBySettings = true;
        scaleBeforeSettings = GameTime::scale();
        GameTime::SetScale(0.f);
        if (gState == GState::PLAYING) {
            gState = GState::PAUSED;
            pausedBySettings = true;
        }
    }
    Copy(*settingsPanel, gameCanvas->transform());
}

void GameController::SettingsClosed() {
    if (!heldBySettings) return;
    heldBySettings = false;
    GameTime::SetScale(scaleBeforeSettings);
    if (pausedBySettings && gState == GState::PAUSED) gState = GState::PLAYING;
    pausedBySettings = false;
}

void GameController::NextLevel() {
    gameFinishedPanel->SetActive(false);
    if (GameMaster::instance) GameMaster::instance->Continue();
}

void GameController::GameOver(TargetController* tc, bool arrowsFinished) {
    // A game that is already won, lost or held by its offer is not ended
    // again: an arrow still in flight behind the panels may reach a bird.
    if (gState != GState::PLAYING) return;
    if (AudioManager::instance) AudioManager::instance->StopTimesUpEffect();
    if (Text* cause = gameOverCauseText.get()) cause->text = WatchVideo::CauseOf(tc, arrowsFinished);
    AdsManager* ads = AdsManager::instance.get();
    // Where no video can show, the offer would be one that cannot be kept.
    const bool offer = ads && ads->canViewVideoInGame && AdsManager::CanOfferVideo();
    if (offer) {
        gState = GState::PAUSED;
        watchVideoPanel->SetActive(true);
        // A panel without the offer's behaviour is shown all the same.
        if (WatchVideo* watch = watchVideoPanel->Find<WatchVideo>()) watch->GameOver(tc, arrowsFinished);
    } else {
        if (tc) tc->BirdKillEffect();
        gState = GState::OVER;
        gameOverPanel->SetActive(true);
    }
    if (ads) ads->canViewVideoInGame = !ads->canViewVideoInGame;
}

void GameController::GameFinished() {
    pausedByPlayer = false;
    gState = GState::FINISHED;
    if (AudioManager::instance) AudioManager::instance->StopTimesUpEffect();
    if (finishing) return;
    finishing = true;
    goldAtFinish = goldEarned;
    StartRoutine(ShowFinishedPanel());
}

// The winning arrow stays in sight, with what it scored, before the panel
// covers it.
Routine GameController::ShowFinishedPanel() {
    co_await WaitSeconds{winHoldSeconds};
    gameFinishedPanel->SetActive(true);
}
