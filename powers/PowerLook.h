#pragma once
// Powers you can see: slow motion tints the scene, freeze puts frost on the
// targets, and each ends with a short cue (the look fades out with a sound).
// The targets shield shows itself on the targets (their shield bubbles).

#include <vector>

#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/ui/Ui.h"

class PowerLook final : public Behaviour {
public:
    Ref<Image> slowTint;                 // editor-set: full screen, under the HUD
    std::vector<Ref<SceneObject>> frost;  // editor-set: one per target, hidden
    float tintAlpha = 0.2f;              // editor-set: the tint's strength while slow
    float endSeconds = 0.35f;            // editor-set: the fade that says a power ended
    REQUIRED_FIELDS(slowTint)

    void OnTick() override;

private:
    void EndCue();
    bool lastSlow = false;
    bool lastFreeze = false;
    bool lastShield = false;
    float slowFade = 0.f;  // game time left of the tint's fade-out
};
