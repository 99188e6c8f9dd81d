#pragma once
// The level scene's HUD and panels: counters, pause, start, game over,
// second-chance offer and level complete.

#include <nlohmann/json.hpp>

#include "core/objects/SceneObject.h"

class GameController;
class ShowMeHow;

/// Builds the HUD and the panels of a level on `canvas` and points the game
/// controller's fields at them. `level` is the level's entry of levels.json;
/// `hint`, when the level has one, gets its buttons on the start and pause panels.
void BuildLevelPanels(SceneObject* canvas, GameController* game, const nlohmann::json& level,
                      ShowMeHow* hint = nullptr);
