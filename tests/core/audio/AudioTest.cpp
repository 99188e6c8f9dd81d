// Audio sources on the silent device (real time advanced by hand) and on
// SDL2_mixer with the dummy driver.

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/Assets.h"
#include "core/audio/Audio.h"
#include "core/Engine.h"
#include "core/objects/Scene.h"
#include "core/sdl/SdlAudio.h"
#include "tests/TempDir.h"

namespace {
namespace fs = std::filesystem;

// A mono 16-bit WAV of `seconds` of silence at 8000 Hz.
void WriteWav(const fs::path& path, float seconds) {
    // Two bytes per sample: 0.75 s gives 6000 samples and 12000 bytes.
    const uint32_t rate = 8000, samples = uint32_t(seconds * float(rate)), bytes = samples * 2;
    std::vector<uint8_t> b;
    // Writes the low byte first, as WAV requires, whatever the byte order of the machine.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    // The RIFF size leaves out its own eight bytes of tag and size: a header of 44 bytes less 8 is
    // 36, plus the samples.
    tag("RIFF"); u32(36 + bytes); tag("WAVE");
    // The format chunk in its fixed order: 16 bytes long, PCM, one channel, sample rate, bytes per
    // second, bytes per sample frame, bits per sample.
    tag("fmt "); u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    tag("data"); u32(bytes);
    // Zero is silence for signed 16-bit samples.
    b.resize(b.size() + bytes, 0);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// A sounds folder of silent clips made for one test: the assets' root while it lives.
class SoundsFolder {
public:
    SoundsFolder(const char* name, std::initializer_list<std::pair<const char*, float>> clips)
        : root_(MakeTempDir(name)), oldRoot_(Assets::root()) {
        fs::create_directories(sounds());
        for (const auto& [file, seconds] : clips) WriteWav(sounds() / file, seconds);
        // Switched only after the clips are written. The earlier root was already saved in the
        // initialiser list.
        Assets::SetRoot(root_.string());
    }
    ~SoundsFolder() {
        // The old root comes back before the folder is deleted, so the assets never point at a
        // folder that is gone.
        Assets::SetRoot(oldRoot_);
        fs::remove_all(root_);
    }
    fs::path sounds() const { return root_ / "sounds"; }

private:
    fs::path root_;
    std::string oldRoot_;
};

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioSystem::SetDevice(nullptr);
        // The log is shared by all tests, and the counts below rely on its starting empty.
        AudioLog::Clear();
        Scenes::Register("AudioScene", [] {
            SceneObject::Create("Speaker")->Add<AudioSource>();
        });
        ASSERT_TRUE(engine.LoadFirstScene("AudioScene"));
        source = engine.activeScene()->Find("Speaker")->Find<AudioSource>();
    }
    // Also runs when a failed ASSERT leaves a test early, so an open mixer does not reach the next
    // test.
    void TearDown() override { AudioSystem::Close(); }

    // A clip with only a name and a length and no sound data. That is enough for the silent
    // device, which goes by the length.
    std::shared_ptr<const AudioClip> Made(const char* name, float length) {
        return std::make_shared<const AudioClip>(name, length, nullptr);
    }
    // Steps the audio clock directly, without running engine frames. A time that is no multiple of
    // 1/64 s is rounded up to the next step.
    void Seconds(float s) {
        for (float t = 0.f; t < s; t += 1.f / 64.f) AudioSystem::Frame(1.f / 64.f);
    }

    Engine engine;
    AudioSource* source = nullptr;
};
}  // namespace

TEST_F(AudioTest, AClipPlaysForItsLengthOfRealTime) {
    source->clip = Made("music", 1.f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // 63 of the 64 steps in a second. The single step after it reaches the end exactly.
    Seconds(0.984375f);
    EXPECT_TRUE(source->isPlaying());
    Seconds(1.f / 64.f);
    EXPECT_FALSE(source->isPlaying());

    source->loop = true;
    source->Play();
    Seconds(10.f);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioTest, StoppingASourceEndsItsClipAndEveryOneShot) {
    source->clip = Made("music", 30.f);
    source->volume = 0.8f;
    source->Play();
    source->PlayOneShot(Made("release", 1.f), 0.5f);
    source->PlayOneShot(Made("impact", 1.f));
    ASSERT_EQ(AudioLog::played().size(), 3u);
    // A one-shot is logged at its own volume times the source's: 0.5 * 0.8 = 0.4. Entries keep the
    // order of the calls, so index 0 is the music.
    EXPECT_FLOAT_EQ(AudioLog::played()[1].volume, 0.4f);
    EXPECT_TRUE(AudioLog::played()[1].oneShot);
    EXPECT_EQ(AudioLog::played()[2].clip, "impact");

    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    // A one-shot alone keeps the source playing until it ends, or until a stop.
    source->PlayOneShot(Made("impact", 1.f));
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PlayRestartsTheClipOverItsOneShots) {
    source->clip = Made("music", 2.f);
    source->Play();
    source->PlayOneShot(Made("timesup", 5.f));
    Seconds(1.5f);
    source->Play();  // from the start again: two more seconds
    // The clock stands at 3.25 s. The restarted music runs until 3.5 and the one-shot until 5.
    Seconds(1.75f);
    EXPECT_TRUE(source->isPlaying());
    // A null clip is ignored and not logged, so the count stays at two plays and one one-shot.
    source->PlayOneShot(nullptr);
    EXPECT_EQ(AudioLog::played().size(), 3u);
}

TEST_F(AudioTest, ADisabledSourceIsSilentAndDisablingStopsIt) {
    source->clip = Made("music", 30.f);
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    source->PlayOneShot(Made("impact", 1.f));
    EXPECT_FALSE(source->isPlaying());
    // Only the play before disabling is logged. Calls on a disabled source leave no entry.
    EXPECT_EQ(AudioLog::played().size(), 1u);
}

TEST_F(AudioTest, ClipsLoadFromTheSoundsFolderAndBadFilesGiveNothing) {
    const SoundsFolder folder("archery-audio-test", {{"beep.wav", 0.75f}});
    // Lies next to the good clip, so its failure comes from the content and not from a missing
    // file.
    std::ofstream(folder.sounds() / "junk.wav") << "not a sound";

    auto beep = AudioClip::Load("beep.wav");
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(beep->name(), "beep.wav");
    EXPECT_NEAR(beep->length(), 0.75f, 1e-4f);
    EXPECT_EQ(AudioClip::Load("missing.wav"), nullptr);
    EXPECT_EQ(AudioClip::Load("junk.wav"), nullptr);

    // The mixer with the dummy driver really plays and stops it.
    if (AudioSystem::OpenMixer(OpenSdlAudio)) {
        source->clip = beep;
        source->loop = true;
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        source->Stop();
        EXPECT_FALSE(source->isPlaying());
        AudioSystem::Close();
    }
}

TEST_F(AudioTest, LongClipsStreamOneAtATimeBesideTheDecodedEffects) {
    const SoundsFolder folder("archery-audio-stream-test",
                              {{"music.wav", 12.f}, {"music2.wav", 9.f}, {"beep.wav", 0.5f}});
    if (AudioSystem::OpenMixer(OpenSdlAudio)) {
        source->clip = AudioClip::Load("music.wav");
        source->loop = true;
        source->Play();
        source->PlayOneShot(AudioClip::Load("beep.wav"));
        ASSERT_TRUE(source->isPlaying());
        EXPECT_TRUE(Mix_PlayingMusic());  // streamed, never decoded whole
        // SDL_mixer plays music outside its channels, so -1, which counts all playing channels,
        // sees just the beep.
        EXPECT_EQ(Mix_Playing(-1), 1);    // the effect only

        // A second long clip while the first streams is decoded instead.
        SceneObject* other = SceneObject::Create("Other");
        auto* second = other->Add<AudioSource>();
        second->clip = AudioClip::Load("music2.wav");
        second->Play();
        EXPECT_TRUE(second->isPlaying());
        // The stream is taken, so the second long clip sits on an ordinary channel next to the
        // beep.
        EXPECT_EQ(Mix_Playing(-1), 2);

        // Held music still counts as playing, and goes on after the pause.
        AudioSystem::SetPaused(true);
        // A frame during the pause is where held music could be mistaken for finished music.
        AudioSystem::Frame(0.1f);
        EXPECT_TRUE(source->isPlaying());
        AudioSystem::SetPaused(false);

        // Stopping the first source frees the stream but must not touch the second, which plays on
        // its own channel.
        source->Stop();
        AudioSystem::Frame(0.1f);
        EXPECT_FALSE(source->isPlaying());
        EXPECT_TRUE(second->isPlaying());
        // With the stream free again, a restart streams from the start.
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        second->Stop();
        EXPECT_FALSE(second->isPlaying());
        EXPECT_TRUE(source->isPlaying());
        // Closing the mixer also ends what is still playing on it.
        AudioSystem::Close();
        EXPECT_FALSE(source->isPlaying());
    }
}

TEST_F(AudioTest, WhatPlaysBeforeTheMixerOpensGoesOnOnIt) {
    const SoundsFolder folder("archery-audio-handover-test", {{"music.wav", 12.f}, {"beep.wav", 0.25f}});
    // The window's start: the first frame plays the music before the mixer opens.
    AudioSystem::WillOpenMixer();
    source->clip = AudioClip::Load("music.wav");
    source->loop = true;
    source->volume = 0.5f;
    source->Play();
    source->PlayOneShot(AudioClip::Load("beep.wav"));
    Seconds(0.5f);  // the beep is over
    // Starts at 0.5 s and the clock does not move again before the mixer opens, so this beep still
    // has its full length to play.
    source->PlayOneShot(AudioClip::Load("beep.wav"));
    if (AudioSystem::OpenMixer(OpenSdlAudio)) {
        EXPECT_TRUE(source->isPlaying());
        EXPECT_TRUE(Mix_PlayingMusic());
        // -1 asks for the volume without changing it. The source's 0.5 is scaled to the mixer's
        // range, half of its maximum.
        EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
        EXPECT_EQ(Mix_Playing(-1), 1);  // the second beep; the first had ended
        source->Stop();
        EXPECT_FALSE(Mix_PlayingMusic());
        EXPECT_FALSE(source->isPlaying());
        AudioSystem::Close();
    }
}

TEST_F(AudioTest, WithoutAnAudioDeviceTheGameRunsSilently) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string kept = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(AudioSystem::OpenMixer(OpenSdlAudio));
    EXPECT_FALSE(AudioSystem::mixerOpen());
    // A variable that was not set before is removed again, not left behind as an empty text.
    if (old) setenv("SDL_AUDIODRIVER", kept.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");

    source->clip = Made("music", 1.f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // After the failed opening, sources still play and are logged on the silent device.
    EXPECT_EQ(AudioLog::played().size(), 1u);
}
