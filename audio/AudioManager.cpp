#include "audio/AudioManager.h"

#include "data/DataManager.h"
#include "play/GameController.h"

void AudioManager::OnCreate() {
    // A later copy (another scene's) leaves the first one in charge.
    if (AudioManager* existing = instance.get(); existing && existing != this) {
        Destroy(sceneObject());
        return;
    }
    instance = this;
    KeepAcrossScenes(sceneObject());
}

void AudioManager::OnFirstTick() {
    if (instance.get() != this) return;  // a copy on its way out
    LoadSettings();
}

void AudioManager::OnAppPause(bool paused) {
    if (instance.get() != this) return;
    AudioSystem::SetPaused(paused);
}

void AudioManager::LoadSettings() {
    // Preferences only: the data store (and a first run's files) can wait
    // until after the first frame.
    canPlayEffect = DataManager::GetEffectState();
    canPlayMusic = DataManager::GetMusicState();
    // Outside a level scene the music is left alone.
    if (!GameController::instance) return;
    if (canPlayMusic) {
        PlayBackgroundMusic();
    } else {
        backgroundSource->Stop();
    }
}

void AudioManager::PlayBackgroundMusic() {
    if (!canPlayMusic) return;
    backgroundSource->Play();
}

void AudioManager::StopBackgroundMusic() { backgroundSource->Stop(); }

void AudioManager::StopAllGameEffects() {
    StopBackgroundMusic();
    effectSource->Stop();
    feedbackSource->Stop();
}

void AudioManager::PlayTimesUpEffect() { PlayEffect(timesUpEffect, 1.f); }

void AudioManager::StopTimesUpEffect() {
    if (!canPlayEffect) return;
    effectSource->Stop();
}

void AudioManager::PlayArrowReleaseEffect() { PlayEffect(releaseEffect, 0.5f); }

void AudioManager::PlayTargetImpactEffet() { PlayEffect(targetImpact, 1.f); }

void AudioManager::PlayEffect(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
    if (!canPlayEffect) return;
    effectSource->PlayOneShot(clip, volumeScale);
}

void AudioManager::PlayBullseyeEffect() { PlayFeedback(bullseyeEffect, 1.f); }

void AudioManager::PlayMissEffect() { PlayFeedback(missEffect, 0.8f); }

void AudioManager::PlayFullPullEffect() { PlayFeedback(fullPullEffect, 0.6f); }

void AudioManager::PlayPowerEndEffect() { PlayFeedback(powerEndEffect, 0.7f); }

void AudioManager::PlayFeedback(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
    if (!canPlayEffect) return;
    feedbackSource->PlayOneShot(clip, volumeScale);
}
