#pragma once
// A one-shot effect that removes itself when its clip's end event calls it.

#include "core/objects/SceneObject.h"

class AnimController final : public Behaviour {
public:
    /// Removes this effect's object; bound to the end event of its clip.
    void OnAnimFinished();
};
