#pragma once
// The menu scenes: "Splash" (the first scene of the game, which also makes the
// objects that survive scene loads), "HomeLevel" and "SelectLevel", with the
// panels they copy ("SettingsPanel", also opened in levels, and "OpenChestPanel").

/// Registers the three menu scenes and their panel templates.
void RegisterMenuScenes();
