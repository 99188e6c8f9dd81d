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
    DataManager& data = DataManager::GetInstance();
    canPlayEffect = data.GetEffectState();
    canPlayMusic = data.GetMusicState();
    // Outside a level scene the music is left alone.
    if (!GameController::instance) return;
    if (canPlayMusic) {
        PlayBackgroundMusic();
    } else if (AudioSource* music = backgroundSource.get()) {
        music->Stop();
    }
}

void AudioManager::PlayBackgroundMusic() {
    if (!canPlayMusic) return;
    if (AudioSource* music = backgroundSource.get()) music->Play();
}

void AudioManager::StopBackgroundMusic() {
    if (AudioSource* music = backgroundSource.get()) music->Stop();
}

void AudioManager::StopAllGameEffects() {
    StopBackgroundMusic();
    if (AudioSource* effects = effectSource.get()) effects->Stop();
    if (AudioSource* feedback = feedbackSource.get()) feedback->Stop();
}

void AudioManager::PlayTimesUpEffect() { PlayEffect(timesUpEffect, 1.f); }

void AudioManager::StopTimesUpEffect() {
    if (!canPlayEffect) return;
    if (AudioSource* effects = effectSource.get()) effects->Stop();
}

void AudioManager::PlayArrowReleaseEffect() { PlayEffect(releaseEffect, 0.5f); }

void AudioManager::PlayTargetImpactEffet() { PlayEffect(targetImpact, 1.f); }

void AudioManager::PlayEffect(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
    if (!canPlayEffect) return;
    if (AudioSource* effects = effectSource.get()) effects->PlayOneShot(clip, volumeScale);
}

void AudioManager::PlayBullseyeEffect() { PlayFeedback(bullseyeEffect, 1.f); }

void AudioManager::PlayMissEffect() { PlayFeedback(missEffect, 0.8f); }

void AudioManager::PlayFullPullEffect() { PlayFeedback(fullPullEffect, 0.6f); }

void AudioManager::PlayFeedback(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
    if (!canPlayEffect || !clip) return;
    if (AudioSource* feedback = feedbackSource.get()) feedback->PlayOneShot(clip, volumeScale);
}
