/*
 * Builds the audio manager, a root object with child sources for music, effects and feedback, and
 * the ad manager. The two builders make a new object on each call; only EnsurePersistentObjects
 * looks first whether one exists.
 */
#include "content/Persistent.h"

#include "ads/AdsManager.h"
#include "audio/AudioManager.h"
#include "core/audio/Audio.h"
#include "core/objects/SceneObject.h"

namespace {
// Music sits under the effects so the shots stay clear.
constexpr float kMusicVolume = 0.7f;

// The source sits on a child object of its own, so it goes wherever the root is moved.
AudioSource* Source(SceneObject* parent, const char* name) {
    SceneObject* go = SceneObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go->Add<AudioSource>();
}
}  // namespace

SceneObject* BuildAudioManager() {
    SceneObject* root = SceneObject::Create("AudioManager");
    AudioSource* music = Source(root, "Music");
    music->clip = AudioClip::Load("music.wav");
    music->loop = true;
    music->volume = kMusicVolume;
    AudioSource* effects = Source(root, "Effects");
    AudioSource* feedback = Source(root, "Feedback");
    // Added last: in a live scene OnCreate runs at once and moves the finished object.
    auto* manager = root->Add<AudioManager>();
    // These fields are filled after the Add, so in a live scene the manager's OnCreate has already
    // run and cannot rely on the sources or clips.
    manager->backgroundSource = music;
    manager->effectSource = effects;
    manager->releaseEffect = AudioClip::Load("release.wav");
    manager->targetImpact = AudioClip::Load("impact.wav");
    manager->timesUpEffect = AudioClip::Load("timesup.wav");
    manager->feedbackSource = feedback;
    manager->bullseyeEffect = AudioClip::Load("bullseye.wav");
    manager->missEffect = AudioClip::Load("thud.wav");
    manager->fullPullEffect = AudioClip::Load("pulltick.wav");
    manager->powerEndEffect = AudioClip::Load("powerend.wav");
    return root;
}

SceneObject* BuildAdsManager() {
    SceneObject* root = SceneObject::Create("AdsManager");
    root->Add<AdsManager>();
    return root;
}

// Each manager is tested by itself, so one that exists does not keep the other from being made.
// The builders do not set `instance`; the test relies on the managers for that.
void EnsurePersistentObjects() {
    if (!AudioManager::instance) BuildAudioManager();
    if (!AdsManager::instance) BuildAdsManager();
}
