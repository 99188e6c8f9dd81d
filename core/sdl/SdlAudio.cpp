#include "core/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>

#include "core/platform/Log.h"

namespace {
constexpr int initialChannels = 16;

class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice() { channelVoice_.assign(size_t(Mix_AllocateChannels(initialChannels)), 0); }

    ~SdlAudioDevice() override {
        // At program exit SDL may already be shut down; then only memory is left.
        const bool open = SDL_WasInit(SDL_INIT_AUDIO) != 0;
        if (open) Mix_HaltChannel(-1);
        for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
        if (open) {
            Mix_CloseAudio();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    bool Play(int voice, const AudioClip& clip, float volume, bool loop) override {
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
        const int channel = ChannelOf(voice);
        if (channel >= 0) Mix_HaltChannel(channel);
        voices_.erase(voice);
    }

    bool IsPlaying(int voice) const override {
        const int channel = ChannelOf(voice);
        return channel >= 0 && Mix_Playing(channel) != 0;
    }

    void SetPaused(bool paused) override {
        if (paused) Mix_Pause(-1);
        else Mix_Resume(-1);
    }

    void Advance(float) override {
        // Forget voices whose sound ended, so the map stays small.
        std::erase_if(voices_, [this](const auto& v) { return !IsPlaying(v.first); });
    }

private:
    // The channel still playing this voice, or -1 when it was reused or ended.
    int ChannelOf(int voice) const {
        auto it = voices_.find(voice);
        if (it == voices_.end() || channelVoice_[size_t(it->second)] != voice) return -1;
        return it->second;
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
