#pragma once
// The settings panel: music and sound effects on or off. Shows the stored
// settings, stores each change at once and has the audio manager reload them.
// The home screen and a level each open their own copy; closing destroys it.

#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/ui/Ui.h"

class SettingsController final : public Behaviour {
public:
    Ref<Toggle> musicToggle;   // editor-set; a text among its children reads "On" or "Off"
    Ref<Toggle> effectToggle;  // editor-set; the same
    REQUIRED_FIELDS(musicToggle, effectToggle)

    /// The music toggle's action: stores the setting and applies it.
    void SetMusicActive(bool isCheked);
    /// The effects toggle's action: stores the setting and applies it.
    void SetEffectActive(bool isCheked);
    /// The close button's action: removes the panel; the settings stay stored.
    void ClosePanel();
    /// Shows the stored settings on both toggles.
    void LoadSettings();

    void OnFirstTick() override;
};
