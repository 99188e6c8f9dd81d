#include "powers/PowerButtonLook.h"

#include <cmath>
#include <string>

#include "shooting/ArrowController.h"

namespace {
void Show(const Ref<SceneObject>& object, bool shown) {
    if (SceneObject* go = object.get(); go && go->isActive() != shown) go->SetActive(shown);
}
}  // namespace

void PowerButtonLook::OnLateTick() {
    const PowerController* panel = powers.get();
    if (!panel) return;
    const float left = panel->LockedFor(power);
    const bool locked = left > 0.f;
    Show(lockShade, locked);
    if (locked) {
        if (Text* t = lockSeconds.get()) t->text = std::to_string(int(std::ceil(left)));
        // The ring empties clockwise as the lock runs out.
        const float total = PowerController::LockSeconds(power);
        const float share = total > 0.f ? left / total : 0.f;
        const int lit = int(std::ceil(share * float(ringDots.size())));
        for (size_t i = 0; i < ringDots.size(); ++i)
            if (Image* dot = ringDots[i].get()) Show(Ref<SceneObject>(dot->sceneObject()), int(i) < lit);
    }
    Show(videoMark, !locked && panel->CountOf(power) <= 0 && AdsManager::CanOfferVideo());
    if (power == PowerController::CVPower::GHOST) {
        const ArrowController* arrow = ArrowController::currentArrow.get();
        Show(activeMark, arrow && arrow->inGhostMode && !arrow->isArrowReleased);
    }
}

void PowerRow::OnLateTick() {
    // The buttons the bow offers sit side by side from the right end.
    float x = 0.f;
    for (const Ref<UiRect>& slot : slots) {
        UiRect* rect = slot.get();
        if (!rect || !rect->sceneObject()->isActive()) continue;
        rect->anchoredPosition.x = x;
        x -= spacing;
    }
}
