#pragma once
// Builds the arena of a level (bow position, targets, birds, blockers,
// shields, walls) into the scene being built.

#include <vector>

#include <nlohmann/json.hpp>

#include "core/objects/SceneObject.h"
#include "core/objects/Object.h"

#include <vector>

struct ArenaObjects {
    Ref<SceneObject> bowPosition;  // the bow view is made as its child
    std::vector<Ref<SceneObject>> boards;  // the targets, in the level's order
    std::vector<Ref<SceneObject>> frost;  // each target's frost, hidden
};

/// Builds the arena described by `level["arena"]` into the scene being built.
ArenaObjects BuildArena(const nlohmann::json& level);
