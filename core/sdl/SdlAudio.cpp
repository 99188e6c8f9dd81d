#include "core/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>

#include "core/platform/Log.h"

namespace {
constexpr int initialChannels = 16;
// Clips this long (the music) stream from their file as they play: decoding
// one whole holds megabytes of samples, and resampling it stalls the frame
// that starts it for tens of milliseconds. The mixer streams one at a time.
constexpr float streamedSeconds = 8.f;

class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice() { channelVoice_.assign(size_t(Mix_AllocateChannels(initialChannels)), 0); }

    ~SdlAudioDevice() override {
        // At program exit SDL may already be shut down; then only memory is left.
        const bool open = SDL_WasInit(SDL_INIT_AUDIO) != 0;
        if (open) {
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
        }
        if (music_) Mix_FreeMusic(music_);
        for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
        if (open) {
            Mix_CloseAudio();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    bool Play(int voice, const AudioClip& clip, float volume, bool loop) override {
        if (clip.length() >= streamedSeconds && !clip.path().empty() && !StreamBusy())
            return PlayStream(voice, clip, volume, loop);
        Mix_Chunk* chunk = Chunk(clip);
        if (!chunk) return false;
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) {
            // Every channel busy: allocate more rather than cut a sound.
            const int more = Mix_AllocateChannels(int(channelVoice_.size()) * 2);
            channelVoice_.resize(size_t(more), 0);
            channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        }
        if (channel < 0) {
            Log::Warning(std::string("Sound not played: ") + Mix_GetError());
            return false;
        }
        Mix_Volume(channel, int(volume * float(MIX_MAX_VOLUME) + 0.5f));
        channelVoice_[size_t(channel)] = voice;
        voices_[voice] = channel;
        return true;
    }

    void Stop(int voice) override {
        if (voice == streamVoice_) {
            Mix_HaltMusic();
            streamVoice_ = 0;
            return;
        }
        const int channel = ChannelOf(voice);
        if (channel >= 0) Mix_HaltChannel(channel);
        voices_.erase(voice);
    }

    bool IsPlaying(int voice) const override {
        if (voice == streamVoice_) return Mix_PlayingMusic() != 0;  // paused music still counts
        const int channel = ChannelOf(voice);
        return channel >= 0 && Mix_Playing(channel) != 0;
    }

    void SetPaused(bool paused) override {
        if (paused) {
            Mix_Pause(-1);
            Mix_PauseMusic();
        } else {
            Mix_Resume(-1);
            Mix_ResumeMusic();
        }
    }

    void Advance(float) override {
        // Forget voices whose sound ended, so the map stays small.
        std::erase_if(voices_, [this](const auto& v) { return !IsPlaying(v.first); });
        if (streamVoice_ != 0 && !Mix_PlayingMusic()) streamVoice_ = 0;
    }

private:
    // The channel still playing this voice, or -1 when it was reused or ended.
    int ChannelOf(int voice) const {
        auto it = voices_.find(voice);
        if (it == voices_.end() || channelVoice_[size_t(it->second)] != voice) return -1;
        return it->second;
    }

    bool StreamBusy() const { return streamVoice_ != 0 && Mix_PlayingMusic() != 0; }

    bool PlayStream(int voice, const AudioClip& clip, float volume, bool loop) {
        if (clip.path() != musicPath_) {
            if (music_) Mix_FreeMusic(music_);
            musicPath_ = clip.path();
            music_ = Mix_LoadMUS_RW(SDL_RWFromFile(musicPath_.c_str(), "rb"), 1);
            if (!music_) Log::Warning("Sound " + clip.name() + " not opened: " + Mix_GetError());
        }
        if (!music_) return false;  // a file that failed is not retried
        Mix_VolumeMusic(int(volume * float(MIX_MAX_VOLUME) + 0.5f));
        if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0) {
            Log::Warning(std::string("Sound not played: ") + Mix_GetError());
            return false;
        }
        streamVoice_ = voice;
        return true;
    }

    Mix_Chunk* Chunk(const AudioClip& clip) {
        if (clip.path().empty()) return nullptr;  // a clip made in code has no sound
        auto it = chunks_.find(clip.path());
        if (it != chunks_.end()) return it->second;
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(clip.path().c_str(), "rb"), 1);
        if (!chunk) Log::Warning("Sound " + clip.name() + " not decoded: " + Mix_GetError());
        chunks_[clip.path()] = chunk;  // a failure is remembered too, and logged once
        return chunk;
    }

    std::vector<int> channelVoice_;  // voice last started on each channel
    std::map<int, int> voices_;      // voice -> channel
    std::map<std::string, Mix_Chunk*> chunks_;
    Mix_Music* music_ = nullptr;  // the file streamed last, kept open for its next play
    std::string musicPath_;
    int streamVoice_ = 0;         // the voice streaming, 0 when none
};
}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudio(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (error) *error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<SdlAudioDevice>();
}
