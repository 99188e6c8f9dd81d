#pragma once
// Where an authored x of the arena falls on this screen, and the behaviour
// that keeps a board, a blocker, a shield or the bow's place there when the
// screen changes shape (a window resized, made full screen, turned).

#include <functional>
#include <memory>

#include "core/animation/Animator.h"
#include "core/objects/SceneObject.h"
#include "arena/ViewMeasure.h"

/// The arena's width on a screen. Layouts are authored for 16:9; a narrower
/// view squeezes every x toward the middle, so that boards keep their order
/// and spacing instead of piling up on the right edge; a wider one keeps them
/// as authored.
struct ArenaView {
    float cameraSize = 5.f;  // the camera's half height, world units
    float half = 0.f;        // half the view width, world units
    float squeeze = 1.f;     // factor on authored x

    /// The view of a camera `cameraSize` units above and below its centre on the screen now.
    static ArenaView Now(float cameraSize);
    /// An authored x placed in the view, kept `margin` inside its edges.
    float Inside(float x, float margin) const;
};

class ArenaPlace final : public Behaviour {
public:
    float authoredX = 0.f;   // editor-set: x as the layout gives it, for 16:9
    float margin = 0.f;      // editor-set: kept this far inside the view's edges
    float cameraSize = 5.f;  // editor-set: the level camera's size
    /// editor-set: the object's swing keyed at the place x, as the builder
    /// keys it; empty when it does not swing sideways. A re-fit keys it anew
    /// rather than moving the old keys by the difference, whose rounding
    /// left a board a sub-pixel off a level started at that size.
    std::function<std::shared_ptr<const AnimatorGraph>(float x)> swingAt;

    /// The builder put the object at `x`, its place on the screen now.
    void PlacedAt(float x);
    /// Moves the object to its place on the screen now.
    void Place();
    void OnTick() override;

private:
    float placedX = 0.f;  // the x last given: a swing is keyed anew only when it changes
    ScreenShape fitted;
};
