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
    // How a shot feels, on a source of their own: the end of a level cuts the
    // effect source, and the winning shot's sound must ring out.
    Ref<AudioSource> feedbackSource;                   // editor-set
    std::shared_ptr<const AudioClip> bullseyeEffect;   // editor-set: a centre hit
    std::shared_ptr<const AudioClip> missEffect;       // editor-set: an arrow into the ground or a wall
    std::shared_ptr<const AudioClip> fullPullEffect;   // editor-set: the bow at its pull limit
    std::shared_ptr<const AudioClip> powerEndEffect;   // editor-set: a power wearing off
    REQUIRED_FIELDS(backgroundSource, effectSource, releaseEffect, targetImpact, timesUpEffect, feedbackSource,
                    bullseyeEffect, missEffect, fullPullEffect, powerEndEffect)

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
    /// A centre hit.
    void PlayBullseyeEffect();
    /// An arrow into the ground or a wall.
    void PlayMissEffect();
    /// The bow reaching its pull limit.
    void PlayFullPullEffect();
    /// A power wearing off.
    void PlayPowerEndEffect();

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
    void PlayFeedback(const std::shared_ptr<const AudioClip>& clip, float volumeScale);

    bool canPlayMusic = false;
    bool canPlayEffect = false;
};
