#pragma once
// The level's "Show me how", from assets/hints.json (written by `archery
// levels --hints`): the ghost hand, the flight's line and the board's mark.

#include <vector>

#include <nlohmann/json.hpp>

#include "core/objects/SceneObject.h"

class ShowMeHow;

/// Builds the hint of `level` into the scene being built; null when the
/// level has none (or the file is missing or damaged, which is logged), and
/// on a screen narrower than 16:9, whose squeezed arena the hint's shot misses.
ShowMeHow* BuildShowMeHow(const nlohmann::json& level);
/// Points the hint at its board, once the arena is built.
void LinkShowMeHowBoard(ShowMeHow* hint, const std::vector<Ref<SceneObject>>& boards);
