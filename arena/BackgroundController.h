#pragma once
// Stretches the background sprite to fill the camera view exactly.

#include "core/objects/SceneObject.h"
#include "core/render/Render.h"

class BackgroundController final : public Behaviour {
public:
    void OnFirstTick() override;

private:
    Ref<Camera> cam;
    Ref<SpriteRenderer> spriteRender;
};
