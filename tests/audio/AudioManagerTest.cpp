// The audio manager's rules: effects and music following their settings,
// music only in a level, one manager for the whole run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "content/Persistent.h"
#include "core/ads/AdsService.h"
#include "core/audio/Audio.h"
#include "data/DataManager.h"
#include "play/GameController.h"
#include "tests/core/objects/EngineFixture.h"
#include "tests/menus/TempDataFolder.h"

namespace {

class AudioManagerTest : public EngineTest {
protected:
    // The log is shared by the whole process, so sounds of an earlier test would otherwise be
    // counted here.
    void SetUp() override { AudioLog::Clear(); }

    // A scene with the game's audio manager; in a level it also holds a game
    // controller (kept disabled: only its presence matters here).
    void Start(bool music, bool effects, bool inLevel) {
        // The settings are stored before the scene is built because the manager reads them when it
        // starts.
        DataManager::GetInstance().ChangeMusicState(music);
        DataManager::GetInstance().ChangeEffectState(effects);
        StartIn([inLevel] {
            BuildAudioManager();
            if (inLevel) SceneObject::Create("GameController")->Add<GameController>()->SetEnabled(false);
        });
        Frames(1);  // Start: the settings are read
    }
    // Changes the settings of a running manager: storing them is not enough, LoadSettings has to
    // be called for it to follow, and it does so without waiting for a frame.
    void Settings(bool music, bool effects) {
        DataManager::GetInstance().ChangeMusicState(music);
        DataManager::GetInstance().ChangeEffectState(effects);
        AudioManager::instance->LoadSettings();
    }
    // Clip names in the order they were started since the log was last cleared, music and effects
    // together.
    static std::vector<std::string> Played() {
        std::vector<std::string> out;
        for (const PlayedSound& p : AudioLog::played()) out.push_back(p.clip);
        return out;
    }
    AudioManager& audio() { return *AudioManager::instance; }

    TempDataFolder data;
};

using Names = std::vector<std::string>;

TEST_F(AudioManagerTest, EffectsPlayAsOneShotsOnlyWhileSwitchedOn) {
    struct Effect {
        // Member pointers let one loop run the same checks on all three effects.
        void (AudioManager::*play)();
        const char* clip;
        float volume;
    };
    const Effect effects[] = {{&AudioManager::PlayArrowReleaseEffect, "release.wav", 0.5f},
                              {&AudioManager::PlayTargetImpactEffet, "impact.wav", 1.f},
                              {&AudioManager::PlayTimesUpEffect, "timesup.wav", 1.f}};
    Start(true, false, true);
    // Starting in a level with music on has already logged the music, which would spoil the check
    // for an empty log.
    AudioLog::Clear();
    for (const Effect& e : effects) (audio().*e.play)();
    EXPECT_TRUE(AudioLog::played().empty());

    Settings(true, true);
    AudioLog::Clear();
    for (const Effect& e : effects) {
        (audio().*e.play)();
        // back() on an empty log is undefined, so an effect that did not play has to stop the test
        // first.
        ASSERT_FALSE(AudioLog::played().empty());
        const PlayedSound& p = AudioLog::played().back();
        EXPECT_EQ(p.clip, e.clip);
        EXPECT_TRUE(p.oneShot);
        EXPECT_FLOAT_EQ(p.volume, e.volume);
    }
    EXPECT_TRUE(audio().backgroundSource->isPlaying());  // one-shots leave the music alone
}

TEST_F(AudioManagerTest, StopTimesUpCutsEveryEffectOnlyWhileEffectsAreOn) {
    Start(false, true, true);
    audio().PlayTargetImpactEffet();
    // The effects share one source, so stopping the warning also cuts the impact sound, even
    // though no warning was playing.
    audio().StopTimesUpEffect();
    EXPECT_FALSE(audio().effectSource->isPlaying());

    // With effects off it touches nothing, not even a sound started elsewhere.
    Settings(false, false);
    // Played directly on the source, because the manager's own methods stay silent while effects
    // are off.
    audio().effectSource->PlayOneShot(audio().releaseEffect);
    audio().StopTimesUpEffect();
    EXPECT_TRUE(audio().effectSource->isPlaying());
}

TEST_F(AudioManagerTest, MusicOffAtLevelStartThenSwitchedOnStartsIt) {
    Start(false, true, true);
    audio().PlayBackgroundMusic();  // the level's start-up
    EXPECT_EQ(Played(), Names{});
    // The request made while music was off started nothing; loading the settings with music on is
    // what starts it, without a second request.
    Settings(true, true);
    EXPECT_EQ(Played(), Names{"music.wav"});
    EXPECT_TRUE(audio().backgroundSource->isPlaying());
    EXPECT_TRUE(AudioLog::played().back().loop);
}

TEST_F(AudioManagerTest, ChangingEffectsInALevelRestartsTheMusic) {
    Start(true, true, true);
    ASSERT_EQ(Played(), Names{"music.wav"});
    Settings(true, false);
    Settings(true, true);
    // One start from the level's beginning and one from each of the two Settings calls: loading
    // with music on starts the clip again even if just the effects changed.
    EXPECT_EQ(Played(), (Names{"music.wav", "music.wav", "music.wav"}));
    Settings(false, true);
    EXPECT_FALSE(audio().backgroundSource->isPlaying());
}

TEST_F(AudioManagerTest, OutsideALevelSettingsNeverTouchTheMusic) {
    Start(false, true, false);
    Settings(true, true);
    EXPECT_EQ(Played(), Names{});
    // Started by hand, since the manager starts no music without a game controller. Switching
    // music off must then leave it running too.
    audio().backgroundSource->Play();
    Settings(false, true);
    EXPECT_TRUE(audio().backgroundSource->isPlaying());
}

TEST_F(AudioManagerTest, StopAllGameEffectsEndsMusicAndEffects) {
    Start(true, true, true);
    audio().PlayTimesUpEffect();
    audio().StopAllGameEffects();
    EXPECT_FALSE(audio().backgroundSource->isPlaying());
    EXPECT_FALSE(audio().effectSource->isPlaying());
}

TEST_F(AudioManagerTest, ASecondManagerDestroysItselfAndTheFirstKeepsPlaying) {
    Start(true, true, true);
    // Keeps hold of the first manager, to compare with the shared instance after the scene change.
    const Ref<AudioManager> first = AudioManager::instance;
    Scenes::Register("Other", [] {
        BuildAudioManager();
        // With a game controller here too, a copy that loaded the settings would start the music
        // again and add a second entry to the log.
        SceneObject::Create("GameController")->Add<GameController>()->SetEnabled(false);
    });
    Scenes::Load("Other");
    Frames(2);
    EXPECT_EQ(AudioManager::instance, first);
    EXPECT_TRUE(first->backgroundSource->isPlaying());
    // The copy is gone, and the first manager is not part of the new scene although it plays on.
    EXPECT_EQ(engine.activeScene()->Find("AudioManager"), nullptr);
    EXPECT_EQ(Played(), Names{"music.wav"});  // the copy never reloaded the settings
}

TEST_F(AudioManagerTest, AnAdHoldsMusicAndEffectsAndTheyGoOnAfterIt) {
    Start(true, true, true);
    // The ad service is static, so it is reset before use and again at the end to keep this test's
    // state from the next one.
    AdsService::Reset();
    AdsService::Initialize("test", false);
    AdsService::SetMode(AdsMode::Ready);
    audio().PlayTimesUpEffect();  // 1.6 s long
    Frames(32);                   // half a second of it heard
    AdsService::Show("rewardedVideo");
    ASSERT_TRUE(AdsService::isShowing());
    EXPECT_TRUE(AudioSystem::paused());
    Frames(64 * 5);  // the five seconds of the video
    ASSERT_FALSE(AdsService::isShowing());
    EXPECT_FALSE(AudioSystem::paused());
    // The warning was held, not cut: its last second still plays after the video.
    EXPECT_TRUE(audio().effectSource->isPlaying());
    // 80 frames are 1.25 s, just more than the 1.1 s that were left of the warning.
    Frames(64 * 1 + 16);
    EXPECT_FALSE(audio().effectSource->isPlaying());
    EXPECT_TRUE(audio().backgroundSource->isPlaying());
    AdsService::Reset();
}

}  // namespace
