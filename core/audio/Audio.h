#pragma once
// Audio clips and sources. On a machine without an audio device the engine
// runs silently, and the silent backend records what was played.

#include <memory>
#include <string>
#include <vector>

#include "core/objects/SceneObject.h"

class AudioClip {
public:
    /// Loads "assets/sounds/<file>" (WAV or OGG). Missing files give nullptr.
    static std::shared_ptr<const AudioClip> Load(const std::string& file);
    const std::string& name() const { return name_; }
    float length() const { return length_; }

    AudioClip(std::string name, float length, void* chunk) : name_(std::move(name)), length_(length), chunk_(chunk) {}
    /// A clip read from a file; the mixer decodes it on first play.
    AudioClip(std::string name, float length, std::string path)
        : name_(std::move(name)), length_(length), path_(std::move(path)) {}
    ~AudioClip();
    void* chunk() const { return chunk_; }  // backend data (unused: the mixer caches by path)
    /// The file the clip came from; empty for clips made in code.
    const std::string& path() const { return path_; }

private:
    std::string name_;
    float length_ = 0.f;
    void* chunk_ = nullptr;
    std::string path_;
};

class AudioSource final : public Behaviour {
public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    float volume = 1.f;
    bool playWhenEnabled = false;

    /// Plays the source's clip from its start (a playing clip restarts).
    void Play();
    /// Ends the source's clip and every one-shot playing on it.
    void Stop();
    /// Whether the source's clip or one of its one-shots is playing.
    bool isPlaying() const;
    /// Plays `c` once at `volumeScale` x volume, over the source's own clip.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& c, float volumeScale = 1.f);

    /// Plays the clip when `playWhenEnabled` is set.
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    friend class AudioSystem;
    void Prune();
    std::vector<int> channels_;  // voices of this source's one-shots
    int mainChannel_ = -1;       // voice of its own clip
};

/// What the silent backend heard, in order (tests).
struct PlayedSound {
    std::string clip;
    float volume = 0.f;
    bool oneShot = false;
    bool loop = false;
    float time = 0.f;  // real time of the call
};

/// Every play, whatever the device (tests read it back).
class AudioLog {
public:
    static const std::vector<PlayedSound>& played();
    static void Clear();
};

/// What makes the sound: SDL2_mixer, or the silent stand-in that only keeps
/// time. Voices are numbered by the audio system, never reused in a run.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// Starts `clip` as voice `voice`; false when it cannot play.
    virtual bool Play(int voice, const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    /// Real seconds passed (the silent device ends its voices by them).
    virtual void Advance(float realDt) = 0;
    /// Holds every voice where it is, or lets them all go on.
    virtual void SetPaused(bool /*paused*/) {}
};

/// The engine's audio: silent until OpenMixer() succeeds.
class AudioSystem {
public:
    /// Says that OpenMixer comes soon (after the window's first frame): what
    /// plays until then, silently, goes on on the mixer once it opens.
    static void WillOpenMixer();
    /// Makes a sound device, or nullptr with `error` set; the backend's opener
    /// (OpenSdlAudio) is handed in, so that core/ never links SDL.
    using DeviceOpener = std::unique_ptr<AudioDevice> (*)(std::string* error);
    /// Opens the device `open` makes; when it cannot, the game stays silent (logged once).
    static bool OpenMixer(DeviceOpener open);
    /// Ends every sound and goes back to the silent device.
    static void Close();
    static bool mixerOpen();
    /// Advances playing sounds by real seconds; the frame loop calls it once a frame.
    static void Frame(float realDt);
    /// Installs a device (tests); nullptr installs the silent one.
    static void SetDevice(std::unique_ptr<AudioDevice> device);
    /// Holds every sound where it is (an advertisement, the app in the
    /// background) or lets them go on; paused voices still count as playing.
    static void SetPaused(bool paused);
    static bool paused();

private:
    friend class AudioSource;
    static int Start(const AudioClip& clip, float volume, bool loop, bool oneShot);
    static void Stop(int voice);
    static bool IsPlaying(int voice);
};
