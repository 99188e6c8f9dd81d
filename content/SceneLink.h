#pragma once
// A button action of the menu screens: fades into a named scene. The fade
// runs on this behaviour, in the scene being left.

#include <string>

#include "core/objects/SceneObject.h"

class FadeEffect;

class SceneLink final : public Behaviour {
public:
    Ref<FadeEffect> fadeEffect;  // editor-set
    std::string sceneName;       // editor-set

    /// Starts the fade into `sceneName`.
    void Go();
};
