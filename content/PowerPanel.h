#pragma once
// The level's power panel: five round buttons along the bottom right, each
// with its icon, a count badge, a lock countdown and a "+ video" mark.

#include "core/objects/SceneObject.h"

class PowerController;

/// Builds the power panel on the level canvas and returns its controller.
PowerController* BuildPowerPanel(Transform* canvas);
