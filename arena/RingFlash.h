#pragma once
// The ring an arrow scored lights up on its target and fades: the player sees
// at once which ring it was.

#include <vector>

#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/render/Render.h"

class RingFlash final : public Behaviour {
public:
    // editor-set: one hidden light per ring, in the order of their gold: 10, 8, 6, 4
    std::vector<Ref<SpriteRenderer>> rings;
    REQUIRED_FIELDS(rings)
    float seconds = 0.45f;  // editor-set: game time from full light to gone

    /// Lights the ring that pays `gold` (nothing for 0).
    void Flash(int gold);
    /// Lights that ring on every target in the level (the centre shot's cue).
    static void FlashEverywhere(int gold);
    void OnEnabled() override;
    void OnDisabled() override;
    void OnTick() override;

private:
    static inline std::vector<Ref<RingFlash>> shown;
    Ref<SpriteRenderer> lit;
    float left = 0.f;
};
