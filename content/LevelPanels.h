#pragma once
// The level scene's HUD and panels: counters, pause, start, game over,
// second-chance offer and level complete.

#include <nlohmann/json.hpp>

#include "core/objects/SceneObject.h"

class GameController;

/// Builds the HUD and the panels of a level on `canvas` and points the game
/// controller's fields at them. `level` is the level's entry of levels.json.
void BuildLevelPanels(SceneObject* canvas, GameController* game, const nlohmann::json& level);
