/*
 * Loads sounds, starts and stops numbered voices on an output device, and lets sources on scene
 * objects control theirs. Playback goes from AudioSource through AudioSystem::Start to the current
 * device, which is a silent timekeeper until OpenMixer or SetDevice replaces it. Sounds begun
 * between WillOpenMixer and OpenMixer are remembered and started on the mixer under the same voice
 * numbers. The device, the pause flag, the log and the clip cache sit in one static state. Frame
 * must run regularly, because the silent device ends its sounds only as time is fed to it.
 */
#include "core/audio/Audio.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <span>

#include "core/platform/Assets.h"
#include "core/platform/Log.h"
#include "core/Engine.h"
#include "core/platform/Files.h"
#include "core/time/GameTime.h"

namespace {
// Least significant byte first, whatever the machine's own order: 68, 172, 0, 0 gives 68 + 172 *
// 256 = 44100.
uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Seconds of a RIFF WAVE file: the data chunk's size over the byte rate.
std::optional<float> WavLength(std::span<const uint8_t> b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    uint32_t byteRate = 0;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const uint32_t size = ReadU32(&b[pos + 4]);
        const size_t body = pos + 8;
        // The byte rate lies 8 bytes into the format chunk. That chunk must come before the data,
        // or the length stays unknown.
        if (std::memcmp(&b[pos], "fmt ", 4) == 0 && body + 12 <= b.size()) byteRate = ReadU32(&b[body + 8]);
        if (std::memcmp(&b[pos], "data", 4) == 0) {
            if (byteRate == 0) return std::nullopt;
            const size_t available = std::min<size_t>(size, b.size() - body);  // a cut file plays what it has
            // 176400 bytes at 88200 bytes per second give 2 seconds.
            return float(double(available) / double(byteRate));
        }
        pos = body + size + (size & 1u);  // chunks are padded to even sizes
    }
    return std::nullopt;
}

// Seconds of an Ogg Vorbis file: the last page's granule over the sample rate.
std::optional<float> OggLength(std::span<const uint8_t> b) {
    if (b.size() < 64 || std::memcmp(b.data(), "OggS", 4) != 0) return std::nullopt;
    // The identification header is sought only near the start. Its sample rate begins 12 bytes
    // after the match, behind the 7-byte signature, a 4-byte version and one byte for the
    // channels.
    const uint8_t* id = static_cast<const uint8_t*>(memmem(b.data(), std::min<size_t>(b.size(), 512), "\x01vorbis", 7));
    if (!id || id + 16 > b.data() + b.size()) return std::nullopt;
    const uint32_t rate = ReadU32(id + 12);
    if (rate == 0) return std::nullopt;
    // Searching backwards finds the last page first. Starting 14 bytes before the end leaves room
    // for the 8-byte granule at offset 6. A granule of 96000 at 48000 Hz gives 2 seconds.
    for (size_t pos = b.size() - 14; pos > 0; --pos) {
        if (std::memcmp(&b[pos], "OggS", 4) != 0) continue;
        uint64_t granule = 0;
        for (int i = 7; i >= 0; --i) granule = granule << 8 | b[pos + 6 + size_t(i)];
        return float(double(granule) / double(rate));
    }
    return std::nullopt;
}

// Keeps time only: a voice plays for its clip's length of real time.
class SilentDevice final : public AudioDevice {
public:
    bool Play(int voice, const AudioClip& clip, float, bool loop) override {
        voices_[voice] = {clip.length(), loop};
        return true;
    }
    void Stop(int voice) override { voices_.erase(voice); }
    bool IsPlaying(int voice) const override {
        auto it = voices_.find(voice);
        // A looping voice counts as playing until it is stopped, however far its time has run
        // down.
        return it != voices_.end() && (it->second.loop || it->second.left > 0.f);
    }
    void SetPaused(bool paused) override { paused_ = paused; }
    void Advance(float dt) override {
        // Time does not run while paused, so a sound keeps its remaining length.
        if (paused_) return;
        for (auto it = voices_.begin(); it != voices_.end();) {
            it->second.left -= dt;
            if (!it->second.loop && it->second.left <= 0.f) {
                it = voices_.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    struct Voice {
        float left = 0.f;
        bool loop = false;
    };
    std::map<int, Voice> voices_;
    bool paused_ = false;
};

struct AudioState {
    std::unique_ptr<AudioDevice> device = std::make_unique<SilentDevice>();
    bool mixer = false;
    bool paused = false;
    // Starts at 1 so that 0 and -1 can mean no voice. It is not reset with the device, so an old
    // number held by a source cannot reach a newer sound.
    int nextVoice = 1;
    std::vector<PlayedSound> log;
    // Weak, so the cache shares a clip while someone holds it but does not keep it in memory.
    std::map<std::string, std::weak_ptr<const AudioClip>> clips;
    // Between WillOpenMixer and OpenMixer: what plays on the silent device, to
    // go on on the mixer (the first frame's music). By voice.
    struct Handed {
        std::shared_ptr<const AudioClip> clip;  // its own: the caller's may be gone
        float volume;
        bool loop;
    };
    bool mixerComing = false;
    std::map<int, Handed> beforeMixer;
};
AudioState& State() {
    static AudioState state;
    return state;
}

float Now() { return Engine::exists() ? GameTime::realSinceStart() : 0.f; }
}  // namespace

// --- clips ------------------------------------------------------------------

AudioClip::~AudioClip() = default;

std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& file) {
    auto& cache = State().clips;
    const std::string path = Assets::Path("sounds/" + file);
    // An entry whose clip is gone fails to lock, and the file is read again and the entry
    // replaced.
    if (auto it = cache.find(path); it != cache.end())
        if (auto clip = it->second.lock()) return clip;
    std::string error;
    const auto text = Assets::Read("sounds/" + file, &error);
    if (!text) {
        Log::Warning("Sound " + file + " not loaded: " + error);
        return nullptr;
    }
    // Read where it lies: the music alone is megabytes.
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text->data()), text->size());
    std::optional<float> length = WavLength(bytes);
    if (!length) length = OggLength(bytes);
    if (!length) {
        Log::Warning("Sound " + file + " not loaded: not a WAV or Ogg Vorbis file");
        return nullptr;
    }
    auto clip = std::make_shared<const AudioClip>(file, *length, path);
    cache[path] = clip;
    return clip;
}

// --- the system -------------------------------------------------------------

const std::vector<PlayedSound>& AudioLog::played() { return State().log; }
void AudioLog::Clear() { State().log.clear(); }

void AudioSystem::WillOpenMixer() { State().mixerComing = true; }

bool AudioSystem::OpenMixer(DeviceOpener open) {
    auto& s = State();
    if (s.mixer) return true;
    std::string error;
    auto device = open(&error);
    // Taken and cleared even when opening failed, since the silent device then stays and nothing
    // remains to hand over.
    auto handed = std::move(s.beforeMixer);
    s.beforeMixer.clear();
    s.mixerComing = false;
    if (!device) {
        Log::Warning("Audio off (" + error + "): the game runs silently");
        return false;
    }
    // What still plays goes on under its own voice, so its source still knows it.
    if (s.paused) device->SetPaused(true);
    for (const auto& [voice, h] : handed) {
        // The old device is asked, so sounds that ended or were stopped in the meantime do not
        // start again. It must therefore stay in place until this loop is done.
        if (!s.device->IsPlaying(voice)) continue;
        device->Play(voice, *h.clip, h.volume, h.loop);
    }
    s.device = std::move(device);
    s.mixer = true;
    return true;
}

void AudioSystem::Close() { SetDevice(nullptr); }
bool AudioSystem::mixerOpen() { return State().mixer; }
void AudioSystem::Frame(float realDt) {
    auto& s = State();
    s.device->Advance(std::max(realDt, 0.f));
    // Drops finished sounds so the list does not hold them until the mixer opens.
    std::erase_if(s.beforeMixer, [&s](const auto& h) { return !s.device->IsPlaying(h.first); });
}

// Null brings back the silent device, which is how Close works. The pause flag is cleared too, so
// a caller that wants the new device paused must ask again.
void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    auto& s = State();
    s.beforeMixer.clear();
    s.mixerComing = false;
    s.device.reset();  // the old device ends its sounds first
    s.device = device ? std::move(device) : std::make_unique<SilentDevice>();
    s.mixer = false;
    s.paused = false;
}

void AudioSystem::SetPaused(bool paused) {
    auto& s = State();
    if (s.paused == paused) return;
    s.paused = paused;
    s.device->SetPaused(paused);
}

bool AudioSystem::paused() { return State().paused; }

int AudioSystem::Start(const AudioClip& clip, float volume, bool loop, bool oneShot) {
    auto& s = State();
    const float v = math::Clamp01(volume);
    // Logged before the device is asked, so a sound it refuses still appears in the log, with its
    // volume already clamped to 0 to 1.
    s.log.push_back({clip.name(), v, oneShot, loop, Now()});
    const int voice = s.nextVoice++;
    if (!s.device->Play(voice, clip, v, loop)) return -1;
    if (s.mixerComing && !s.mixer && !clip.path().empty())
        s.beforeMixer[voice] = {std::make_shared<const AudioClip>(clip.name(), clip.length(), clip.path()), v, loop};
    return voice;
}

void AudioSystem::Stop(int voice) {
    // A sound waiting for the mixer needs no removal here: Frame and OpenMixer both see that it no
    // longer plays.
    if (voice > 0) State().device->Stop(voice);
}

bool AudioSystem::IsPlaying(int voice) { return voice > 0 && State().device->IsPlaying(voice); }

// --- sources ----------------------------------------------------------------

void AudioSource::Play() {
    if (!clip || !isRunning()) return;
    // Playing again restarts the main sound and does not layer it. One-shots have their own voices
    // and go on.
    AudioSystem::Stop(mainChannel_);
    mainChannel_ = AudioSystem::Start(*clip, volume, loop, false);
}

void AudioSource::Stop() {
    AudioSystem::Stop(mainChannel_);
    mainChannel_ = -1;
    for (int voice : channels_) AudioSystem::Stop(voice);
    channels_.clear();
}

bool AudioSource::isPlaying() const {
    if (AudioSystem::IsPlaying(mainChannel_)) return true;
    // One-shots count as well, so this can be true when the main clip is silent.
    return std::any_of(channels_.begin(), channels_.end(), [](int v) { return AudioSystem::IsPlaying(v); });
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& c, float volumeScale) {
    if (!c || !isRunning()) return;
    // Clears ended voices first, so a source that fires many one-shots keeps a short list.
    Prune();
    // A source at 0.8 with a scale of 0.5 asks for 0.4; products above 1 are clamped in Start.
    const int voice = AudioSystem::Start(*c, volume * volumeScale, false, true);
    if (voice > 0) channels_.push_back(voice);
}

void AudioSource::Prune() {
    std::erase_if(channels_, [](int v) { return !AudioSystem::IsPlaying(v); });
}

void AudioSource::OnEnabled() {
    if (playWhenEnabled) Play();
}

// Disabling silences the one-shots too, and they do not resume on enabling.
void AudioSource::OnDisabled() { Stop(); }
void AudioSource::OnDestroyed() { Stop(); }
