#include "content/Persistent.h"

#include "ads/AdsManager.h"
#include "audio/AudioManager.h"
#include "core/Audio.h"
#include "core/GameObject.h"

namespace {
// Music sits under the effects so the shots stay clear.
constexpr float kMusicVolume = 0.7f;

AudioSource* Source(GameObject* parent, const char* name) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go->AddComponent<AudioSource>();
}
}  // namespace

GameObject* BuildAudioManager() {
    GameObject* root = GameObject::Create("AudioManager");
    AudioSource* music = Source(root, "Music");
    music->clip = AudioClip::Load("music.wav");
    music->loop = true;
    music->volume = kMusicVolume;
    AudioSource* effects = Source(root, "Effects");
    // Added last: in a live scene Awake runs at once and moves the finished object.
    auto* manager = root->AddComponent<AudioManager>();
    manager->backgroundSource = music;
    manager->effectSource = effects;
    manager->releaseEffect = AudioClip::Load("release.wav");
    manager->targetImpact = AudioClip::Load("impact.wav");
    manager->timesUpEffect = AudioClip::Load("timesup.wav");
    return root;
}

GameObject* BuildAdsManager() {
    GameObject* root = GameObject::Create("AdsManager");
    root->AddComponent<AdsManager>();
    return root;
}

void EnsurePersistentObjects() {
    if (!AudioManager::instance) BuildAudioManager();
    if (!AdsManager::instance) BuildAdsManager();
}
