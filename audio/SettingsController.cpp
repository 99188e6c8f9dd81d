/*
 * Each toggle action stores its setting and then redraws all the toggles from the store, so the
 * panel shows what is stored, not what was pressed. Music and effects also have the audio manager
 * reload in between, while the other options pass through ChangeOption.
 */
#include "audio/SettingsController.h"

#include "audio/AudioManager.h"
#include "data/DataManager.h"
#include "data/PlayOptions.h"
#include "play/GameController.h"

namespace {
// Sets the toggle without raising its action: showing a setting is not changing it.
void Show(const Ref<Toggle>& toggle, bool on) {
    Toggle& t = *toggle;
    t.isOn = on;
    if (SceneObject* graphic = t.graphic.get()) graphic->SetActive(on);
    if (Text* text = t.FindInChildren<Text>(true)) text->text = on ? "On" : "Off";
}

void ReloadAudio() {
    // Without an audio manager there is nothing to bring in line; the setting is already stored.
    if (AudioManager* audio = AudioManager::instance.get()) audio->LoadSettings();
}
}  // namespace

void SettingsController::OnFirstTick() { LoadSettings(); }

void SettingsController::LoadSettings() {
    DataManager& data = DataManager::GetInstance();
    Show(musicToggle, data.GetMusicState());
    Show(effectToggle, data.GetEffectState());
    const PlayOptions options = PlayOptions::Current();
    Show(aimOnRightToggle, options.aimOnRight);
    Show(aimGuideToggle, options.aimGuide);
    Show(screenShakeToggle, options.screenShake);
    Show(highContrastToggle, options.highContrast);
}

// The pointer to member lets one function serve four options. The current set is read first
// because Store takes the whole set, and the other options must keep their values.
void SettingsController::ChangeOption(bool PlayOptions::*option, bool isOn) {
    PlayOptions options = PlayOptions::Current();
    options.*option = isOn;
    PlayOptions::Store(options);
    LoadSettings();
}

void SettingsController::SetAimOnRight(bool isOn) { ChangeOption(&PlayOptions::aimOnRight, isOn); }
void SettingsController::SetAimGuide(bool isOn) { ChangeOption(&PlayOptions::aimGuide, isOn); }
void SettingsController::SetScreenShake(bool isOn) { ChangeOption(&PlayOptions::screenShake, isOn); }
void SettingsController::SetHighContrast(bool isOn) { ChangeOption(&PlayOptions::highContrast, isOn); }

void SettingsController::SetMusicActive(bool isCheked) {
    DataManager::GetInstance().ChangeMusicState(isCheked);
    // Must follow the store: the audio manager reads the settings back from DataManager.
    ReloadAudio();
    LoadSettings();
}

void SettingsController::SetEffectActive(bool isCheked) {
    DataManager::GetInstance().ChangeEffectState(isCheked);
    // This reload covers both settings, so in a level it also plays or stops the music.
    ReloadAudio();
    LoadSettings();
}

void SettingsController::ClosePanel() {
    Destroy(sceneObject());
    // Opened from a level, the panel held its game; at home there is none.
    if (GameController* game = GameController::instance.get()) game->SettingsClosed();
}
