#pragma once
// Four invisible walls just outside the camera view: an arrow that touches
// one removes itself, so no arrow flies on for ever.

#include "core/objects/SceneObject.h"
#include "arena/ViewMeasure.h"
#include "core/Math.h"

class ColliderCleaner final : public Behaviour {
public:
    float colDepth = 1.f;   // thickness of each wall, world units
    float zPosition = 0.f;  // editor-set depth of the walls

    void OnFirstTick() override;
    /// Moves the walls to the view's new edges when the screen changes shape.
    void OnTick() override;

private:
    SceneObject* MakeWall(const char* name);
    void PlaceWalls();
    ScreenShape fitted;
    Vector2 screenSize{};
    Ref<SceneObject> topCollider;
    Ref<SceneObject> bottomCollider;
    Ref<SceneObject> leftCollider;
    Ref<SceneObject> rightCollider;
    Vector3 cameraPos{};
};
