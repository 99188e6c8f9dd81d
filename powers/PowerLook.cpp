/*
 * Compares the shared power flags with those seen last tick, so frost and end cues react once per
 * change, while the tint is recomputed every tick.
 */
#include "powers/PowerLook.h"

#include "arena/TargetController.h"
#include "audio/AudioManager.h"
#include "core/time/GameTime.h"

void PowerLook::OnTick() {
    const bool slow = TargetController::inSlowMotion;
    const bool freeze = TargetController::inFreeze;
    const bool shield = TargetController::inShield;
    if (slow != lastSlow) {
        if (!slow) {
            // Starting slow motion again during the fade restores full tint at once, since alpha
            // ignores slowFade while slow is set.
            slowFade = endSeconds;
            EndCue();
        }
        lastSlow = slow;
    }
    if (freeze != lastFreeze) {
        for (const Ref<SceneObject>& f : frost)
            if (f) f->SetActive(freeze);
        if (!freeze) EndCue();
        lastFreeze = freeze;
    }
    if (shield != lastShield) {
        if (!shield) EndCue();
        lastShield = shield;
    }
    // Real time: the fade must end even in a game that stands still.
    slowFade = slowFade > 0.f ? slowFade - GameTime::realFrameDelta() : 0.f;
    // With 0.175 of 0.35 s left, a 0.2 tint is at 0.1.
    const float alpha = slow ? tintAlpha : tintAlpha * (slowFade > 0.f ? slowFade / endSeconds : 0.f);
    slowTint->color.a = alpha;
    slowTint->sceneObject()->SetActive(alpha > 0.f);
}

void PowerLook::EndCue() {
    if (AudioManager::instance) AudioManager::instance->PlayPowerEndEffect();
}
