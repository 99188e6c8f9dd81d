#pragma once
// What a level teaches on its start panel and during play, read from the
// level's entry of levels.json: "teachAim" explains the drag and shows the
// hand hint until the first shot; any bird in the arena adds the warning that
// a bird hit ends the game.

#include <nlohmann/json.hpp>

#include "core/objects/SceneObject.h"

/// Adds the level's teaching lines under the start panel's card.
void AddTeachingLines(Transform* card, const nlohmann::json& level);
/// Puts the drag hint on the level's canvas when the level teaches the aim.
void AddDragHint(SceneObject* canvas, const nlohmann::json& level);
