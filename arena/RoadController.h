#pragma once
// Lays the road sprite along the bottom edge of the camera view, as wide as
// the view, and removes arrows half a second after they touch it.

#include "core/objects/SceneObject.h"
#include "core/Math.h"
#include "arena/ViewMeasure.h"
#include "core/render/Render.h"

class RoadController final : public Behaviour {
public:
    /// Fits at once, as the background does (see BackgroundController).
    void OnCreate() override { Fit(); }
    void OnFirstTick() override { Fit(); }
    /// Fits again when the screen changes shape.
    void OnTick() override {
        if (fitted.Changed()) Fit();
    }
    /// As BackgroundController::PrepareFitted, for a level whose camera shows
    /// `cameraSize` units above and below its centre.
    static void PrepareFitted(const SceneObject& road, float cameraSize);
    void OnTriggerContact(Collider& other) override;

private:
    void Fit();
    ScreenShape fitted;
    Ref<Camera> cam;
    Ref<SpriteRenderer> spriteRender;
    Vector2 screenSize{};
    Vector3 cameraPos{};
};
