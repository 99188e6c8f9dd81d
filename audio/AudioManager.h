#pragma once
// Plays the level music and the game's sound effects, following the stored
// music and effect settings. One instance lives for the whole run.

#include <memory>

#include "core/audio/Audio.h"
#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"

class AudioManager final : public Behaviour {
public:
    static inline Ref<AudioManager> instance;
    Ref<AudioSource> backgroundSource;                 // editor-set: the level music
    Ref<AudioSource> effectSource;                     // editor-set: every effect, as one-shots
    std::shared_ptr<const AudioClip> releaseEffect;    // editor-set
    std::shared_ptr<const AudioClip> targetImpact;     // editor-set
    std::shared_ptr<const AudioClip> timesUpEffect;    // editor-set
    REQUIRED_FIELDS(backgroundSource, effectSource, releaseEffect, targetImpact, timesUpEffect)

    /// Reads both settings again and, in a level, brings the music in line.
    void LoadSettings();
    /// Restarts the music from its beginning when music may play.
    void PlayBackgroundMusic();
    /// Stops the music.
    void StopBackgroundMusic();
    /// Stops the music, then every effect.
    void StopAllGameEffects();
    /// The warning for a level's last ten seconds.
    void PlayTimesUpEffect();
    /// Cuts every effect still playing (when effects may play).
    void StopTimesUpEffect();
    /// An arrow leaving the bow.
    void PlayArrowReleaseEffect();
    /// An arrow striking a target, a shield or a blocker.
    void PlayTargetImpactEffet();

    /// Whether music may play, as last read by LoadSettings.
    bool musicAllowed() const { return canPlayMusic; }
    /// Whether effects may play, as last read by LoadSettings.
    bool effectsAllowed() const { return canPlayEffect; }

    void OnCreate() override;
    void OnFirstTick() override;
    /// Music and effects hold while an advertisement (or the phone) holds the
    /// game, and go on where they were after it.
    void OnAppPause(bool paused) override;

private:
    void PlayEffect(const std::shared_ptr<const AudioClip>& clip, float volumeScale);

    bool canPlayMusic = false;
    bool canPlayEffect = false;
};
