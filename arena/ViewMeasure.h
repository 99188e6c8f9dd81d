#pragma once
// The half size of a camera's view in world units, measured by mapping the
// screen's corners through the camera.

#include "core/Math.h"
#include "core/render/Render.h"

/// Half the view width (x) and half the view height (y) in world units.
Vector2 HalfViewSize(const Camera& cam);

/// The screen's size when something was last fitted to it: what fits the
/// view fits again when the window is resized, made full screen or turned.
class ScreenShape {
public:
    /// True on the first call and whenever the screen size differs from the last call's.
    bool Changed();

private:
    int w_ = -1, h_ = -1;
};
