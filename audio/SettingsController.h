#pragma once
// The settings panel: music and sound effects on or off, and the options for
// hands and eyes (aim on the right, aim guide, screen shake, high-contrast
// rings). Shows the stored settings, stores each change at once and has the
// audio manager reload them. The home screen and a level each open their own
// copy; closing destroys it.

#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/ui/Ui.h"
#include "data/PlayOptions.h"

class SettingsController final : public Behaviour {
public:
    Ref<Toggle> musicToggle;   // editor-set; a text among its children reads "On" or "Off"
    Ref<Toggle> effectToggle;  // editor-set; the same
    Ref<Toggle> aimOnRightToggle;    // editor-set, optional; the same
    Ref<Toggle> aimGuideToggle;      // editor-set, optional; the same
    Ref<Toggle> screenShakeToggle;   // editor-set, optional; the same
    Ref<Toggle> highContrastToggle;  // editor-set, optional; the same
    REQUIRED_FIELDS(musicToggle, effectToggle)

    /// The music toggle's action: stores the setting and applies it.
    void SetMusicActive(bool isCheked);
    /// The effects toggle's action: stores the setting and applies it.
    void SetEffectActive(bool isCheked);
    /// The options' toggles: each stores its option, in force at once.
    void SetAimOnRight(bool isOn);
    void SetAimGuide(bool isOn);
    void SetScreenShake(bool isOn);
    void SetHighContrast(bool isOn);
    /// The close button's action: removes the panel; the settings stay stored.
    void ClosePanel();
    /// Shows the stored settings on both toggles.
    void LoadSettings();

    void OnFirstTick() override;

private:
    void ChangeOption(bool PlayOptions::*option, bool isOn);
};
