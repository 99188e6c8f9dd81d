#pragma once
// Four invisible walls just outside the camera view: an arrow that touches
// one removes itself, so no arrow flies on for ever.

#include "core/GameObject.h"
#include "core/Math.h"

class ColliderCleaner final : public Behaviour {
public:
    float colDepth = 1.f;   // thickness of each wall, world units
    float zPosition = 0.f;  // editor-set depth of the walls

    void Start() override;

private:
    GameObject* MakeWall(const char* name);
    Vector2 screenSize{};
    Ref<GameObject> topCollider;
    Ref<GameObject> bottomCollider;
    Ref<GameObject> leftCollider;
    Ref<GameObject> rightCollider;
    Vector3 cameraPos{};
};
