#pragma once
// A number or word that rises from where a shot landed and fades: "+8",
// "Bullseye!". Removes itself when done.

#include "core/objects/SceneObject.h"

class RisingText final : public Behaviour {
public:
    float rise = 110.f;    // editor-set: canvas units travelled upwards
    float seconds = 0.9f;  // editor-set: game time from first sight to gone
    float holdShare = 0.45f;  // editor-set: share of the time at full strength before fading

    void OnFirstTick() override;
    void OnTick() override;

private:
    float age = 0.f;
    Vector2 start{};
    float startAlpha = 1.f;
};
