#pragma once
// A camera shake of a few pixels on a centre hit, off when the player has
// switched "Screen shake" off in the settings. Only the drawn picture moves,
// and of it only the play (boards, posts, bow, arrows, birds, what they
// show): the landscape behind (sky, backdrop, road) stays put, as a far view
// would, so a shake redraws the play's pieces and not the whole screen.

#include "core/Math.h"
#include "core/objects/SceneObject.h"

class CameraShake final : public Behaviour {
public:
    float pixels = 6.f;     // editor-set: the largest offset, screen pixels
    float seconds = 0.25f;  // editor-set: game time until still

    /// Whether the options in force let the screen shake.
    static bool Allowed();
    /// Starts a shake (again from full strength when one is running).
    void Shake();
    void OnTick() override;

private:
    float left = 0.f;  // game time still to shake
    bool shaking = false;
};
