/*
 * Lights one ring at a time and fades it over game time. Enabled instances register in a shared
 * list, through which FlashEverywhere reaches them.
 */
#include "arena/RingFlash.h"

#include <algorithm>

#include "core/time/GameTime.h"

void RingFlash::Flash(int gold) {
    // Gold without a ring gives -1 and leaves a running flash alone.
    const int index = gold == 10 ? 0 : gold == 8 ? 1 : gold == 6 ? 2 : gold == 4 ? 3 : -1;
    if (index < 0 || size_t(index) >= rings.size() || !rings[size_t(index)]) return;
    // Scoring the same ring again hides it here, then shows it below at full light with a fresh
    // timer.
    if (SpriteRenderer* old = lit.get()) old->sceneObject()->SetActive(false);
    lit = rings[size_t(index)];
    lit->sceneObject()->SetActive(true);
    lit->color.a = 1.f;
    left = seconds;
}

void RingFlash::OnTick() {
    SpriteRenderer* light = lit.get();
    if (!light) return;
    left -= GameTime::frameDelta();
    if (left <= 0.f) {
        light->sceneObject()->SetActive(false);
        lit = nullptr;
        return;
    }
    // With 0.45 seconds in all and 0.15 gone, alpha is 0.30 / 0.45 = 0.67.
    light->color.a = left / seconds;
}

void RingFlash::OnEnabled() { shown.emplace_back(this); }

void RingFlash::OnDisabled() {
    // References whose object is gone are dropped here too.
    std::erase_if(shown, [this](const Ref<RingFlash>& r) { return !r || r.get() == this; });
}

void RingFlash::FlashEverywhere(int gold) {
    for (const Ref<RingFlash>& r : shown)
        if (RingFlash* flash = r.get()) flash->Flash(gold);
}
