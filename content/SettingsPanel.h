#pragma once
// The settings panel template ("SettingsPanel"): music and sound-effect
// toggles and a close button, copied onto the home and level canvases.

/// Registers the "SettingsPanel" template.
void RegisterSettingsPanel();
