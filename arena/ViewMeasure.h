#pragma once
// The half size of a camera's view in world units, measured by mapping the
// screen's corners through the camera.

#include "core/Math.h"
#include "core/render/Render.h"

/// Half the view width (x) and half the view height (y) in world units.
Vector2 HalfViewSize(const Camera& cam);
