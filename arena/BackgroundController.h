#pragma once
// Stretches the background sprite to fill the camera view exactly.

#include "core/GameObject.h"
#include "core/Render.h"

class BackgroundController final : public Behaviour {
public:
    void Start() override;

private:
    Ref<Camera> cam;
    Ref<SpriteRenderer> spriteRender;
};
