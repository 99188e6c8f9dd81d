#pragma once
// Every scene and template of the game.

/// Registers the menu scenes, the arena templates, the level scenes and the
/// panels copied at run time.
void RegisterContent();
