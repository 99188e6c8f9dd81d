#include "audio/SettingsController.h"

#include "audio/AudioManager.h"
#include "data/DataManager.h"

namespace {
// Sets the toggle without raising its action: showing a setting is not changing it.
void Show(const Ref<Toggle>& toggle, bool on) {
    Toggle& t = *toggle;
    t.isOn = on;
    if (SceneObject* graphic = t.graphic.get()) graphic->SetActive(on);
    if (Text* text = t.FindInChildren<Text>(true)) text->text = on ? "On" : "Off";
}

void ReloadAudio() {
    if (AudioManager* audio = AudioManager::instance.get()) audio->LoadSettings();
}
}  // namespace

void SettingsController::OnFirstTick() { LoadSettings(); }

void SettingsController::LoadSettings() {
    DataManager& data = DataManager::GetInstance();
    Show(musicToggle, data.GetMusicState());
    Show(effectToggle, data.GetEffectState());
}

void SettingsController::SetMusicActive(bool isCheked) {
    DataManager::GetInstance().ChangeMusicState(isCheked);
    ReloadAudio();
    LoadSettings();
}

void SettingsController::SetEffectActive(bool isCheked) {
    DataManager::GetInstance().ChangeEffectState(isCheked);
    ReloadAudio();
    LoadSettings();
}

void SettingsController::ClosePanel() { Destroy(sceneObject()); }
