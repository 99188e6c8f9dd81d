#pragma once
// Audio clips and sources. On a machine without an audio device the engine
// runs silently, and the silent backend records what was played.

#include <memory>
#include <string>
#include <vector>

#include "core/GameObject.h"

class AudioClip {
public:
    /// Loads "assets/sounds/<file>" (WAV or OGG). Missing files give nullptr.
    static std::shared_ptr<const AudioClip> Load(const std::string& file);
    const std::string& name() const { return name_; }
    float length() const { return length_; }

    AudioClip(std::string name, float length, void* chunk) : name_(std::move(name)), length_(length), chunk_(chunk) {}
    ~AudioClip();
    void* chunk() const { return chunk_; }  // backend data (Mix_Chunk*), or null

private:
    std::string name_;
    float length_ = 0.f;
    void* chunk_ = nullptr;
};

class AudioSource final : public Behaviour {
public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    float volume = 1.f;
    bool playOnAwake = false;

    /// Plays the source's clip from its start (a playing clip restarts).
    void Play();
    /// Ends the source's clip and every one-shot playing on it.
    void Stop();
    /// Whether the source's clip or one of its one-shots is playing.
    bool isPlaying() const;
    /// Plays `c` once at `volumeScale` x volume, over the source's own clip.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& c, float volumeScale = 1.f);

    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    std::vector<int> channels_;  // backend channels of this source
    int mainChannel_ = -1;
};

/// What the silent backend heard, in order (tests).
struct PlayedSound {
    std::string clip;
    float volume = 0.f;
    bool oneShot = false;
    bool loop = false;
    float time = 0.f;  // unscaled time of the call
};

class AudioLog {
public:
    static const std::vector<PlayedSound>& played();
    static void Clear();
};
