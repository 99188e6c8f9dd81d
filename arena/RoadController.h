#pragma once
// Lays the road sprite along the bottom edge of the camera view, as wide as
// the view, and removes arrows half a second after they touch it.

#include "core/GameObject.h"
#include "core/Math.h"
#include "core/Render.h"

class RoadController final : public Behaviour {
public:
    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;

private:
    Ref<Camera> cam;
    Ref<SpriteRenderer> spriteRender;
    Vector2 screenSize{};
    Vector3 cameraPos{};
};
