#pragma once
// Stretches the background sprite to fill the camera view exactly.

#include "core/objects/SceneObject.h"
#include "arena/ViewMeasure.h"
#include "core/render/Render.h"

class BackgroundController final : public Behaviour {
public:
    /// Fits at once: a background copied into a running level is drawn in
    /// the frame it is made, before its first tick, and a picture drawn at
    /// another size would be rasterised for nothing.
    void OnCreate() override { Fit(); }
    void OnFirstTick() override { Fit(); }
    /// Fits again when the screen changes shape.
    void OnTick() override {
        if (fitted.Changed()) Fit();
    }
    /// Has the picture of a background made of this template rasterised at
    /// the size it will fit the screen, before the level that makes it starts.
    static void PrepareFitted(const SceneObject& background);

private:
    void Fit();
    ScreenShape fitted;
    Ref<Camera> cam;
    Ref<SpriteRenderer> spriteRender;
};
