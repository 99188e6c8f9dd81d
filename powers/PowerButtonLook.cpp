/*
 * Polls the power panel late in each tick and switches the button's marks to match, keeping no
 * state of its own. A second behaviour packs the active buttons into a row.
 */
#include "powers/PowerButtonLook.h"

#include <cmath>
#include <string>

#include "shooting/ArrowController.h"

namespace {
void Show(SceneObject& object, bool shown) {
    if (object.isActive() != shown) object.SetActive(shown);
}
}  // namespace

void PowerButtonLook::OnLateTick() {
    const PowerController& panel = *powers;
    const float left = panel.LockedFor(power);
    const bool locked = left > 0.f;
    Show(*lockShade, locked);
    if (locked) {
        // Rounded up, so 0.2 s left still reads 1 and a locked button never shows 0.
        lockSeconds->text = std::to_string(int(std::ceil(left)));
        // The ring empties clockwise as the lock runs out.
        const float total = PowerController::LockSeconds(power);
        const float share = total > 0.f ? left / total : 0.f;
        // With 12 dots and 3 of 8 s left, 4.5 rounds up to 5 lit.
        const int lit = int(std::ceil(share * float(ringDots.size())));
        for (size_t i = 0; i < ringDots.size(); ++i) Show(*ringDots[i]->sceneObject(), int(i) < lit);
    }
    Show(*videoMark, !locked && panel.CountOf(power) <= 0 && AdsManager::CanOfferVideo());
    if (power == PowerController::CVPower::GHOST) {
        const ArrowController* arrow = ArrowController::currentArrow.get();
        Show(*activeMark, arrow && arrow->inGhostMode && !arrow->isArrowReleased);
    }
}

void PowerRow::OnLateTick() {
    // The buttons the bow offers sit side by side from the right end.
    float x = 0.f;
    for (const Ref<UiRect>& slot : slots) {
        UiRect& rect = *slot;
        // A skipped slot leaves x alone: active, hidden, active sit at 0 and -180.
        if (!rect.sceneObject()->isActive()) continue;
        rect.anchoredPosition.x = x;
        x -= spacing;
    }
}
