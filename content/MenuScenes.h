#pragma once
// The menu scenes: "Splash" (the first scene of the game, which also makes the
// objects that survive scene loads), "HomeLevel" and "SelectLevel".

/// Registers the three menu scenes.
void RegisterMenuScenes();
