/*
 * Places and fades its object from progress t and the values captured in OnFirstTick, not by
 * per-frame increments, then destroys it at t = 1.
 */
#include "play/RisingText.h"

#include <algorithm>

#include "core/time/GameTime.h"
#include "core/ui/Ui.h"

void RisingText::OnFirstTick() {
    if (const UiRect* rect = Find<UiRect>()) start = rect->anchoredPosition;
    if (const Text* text = Find<Text>()) startAlpha = text->color.a;
}

void RisingText::OnTick() {
    age += GameTime::frameDelta();
    const float t = std::min(1.f, age / seconds);
    // Quick at first, settling as it goes.
    const float eased = 1.f - (1.f - t) * (1.f - t);
    if (UiRect* rect = Find<UiRect>()) rect->anchoredPosition = {start.x, start.y + rise * eased};
    // With holdShare 0.45, t = 0.725 gives 1 - 0.275 / 0.55 = 0.5. A holdShare of 1 never divides
    // by zero, as t stops at 1.
    const float fade = t <= holdShare ? 1.f : 1.f - (t - holdShare) / (1.f - holdShare);
    if (Text* text = Find<Text>()) {
        text->color.a = startAlpha * fade;
        text->outlineColor.a = fade;
    }
    if (t >= 1.f) Destroy(sceneObject());
}
