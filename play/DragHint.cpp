/*
 * Each tick in play turns a looping clock into a phase u from 0 to 1, which sets both the hand's
 * place and its opacity. The checks before that hide the hand, restart the clock during a drag, or
 * destroy the hint.
 */
#include "play/DragHint.h"

#include <cmath>

#include "core/time/GameTime.h"
#include "data/PlayOptions.h"
#include "play/GameController.h"
#include "shooting/BowController.h"

namespace {

float Smooth(float u) { return u * u * (3.f - 2.f * u); }

}  // namespace

void DragHint::OnTick() {
    GameController* game = GameController::instance.get();
    if (!game) return;
    if (!GameController::IsPlaying()) {
        hand->sceneObject()->SetActive(false);
        return;
    }
    if (arrowsAtStart < 0) arrowsAtStart = game->arrowsRemaining();
    if (anchorX < 0.f) anchorX = hand->anchorMin.x;
    if (game->arrowsRemaining() < arrowsAtStart) {
        Destroy(hand->sceneObject());
        Destroy(sceneObject());
        return;
    }
    BowController* bow = BowController::instance.get();
    const bool dragging = bow && bow->isDragging;
    hand->sceneObject()->SetActive(!dragging);
    if (dragging) {
        clock = 0.f;
        return;
    }
    clock += GameTime::frameDelta();
    // Appear at the press point, drag to the end, linger, fade.
    const float u = std::fmod(clock, period) / period;
    // The hand rests until u = 0.15, travels until 0.65 and then stays at the end; at u = 0.4 it
    // is halfway.
    const float move = Smooth(math::Clamp((u - 0.15f) / 0.5f, 0.f, 1.f));
    const bool right = PlayOptions::Current().aimOnRight;
    // anchorX keeps the built value because this line overwrites the field it was read from.
    hand->anchorMin.x = hand->anchorMax.x = right ? 1.f - anchorX : anchorX;
    const float x = from.x + (to.x - from.x) * move;
    hand->anchoredPosition = {right ? -x : x, from.y + (to.y - from.y) * move};
    float alpha = 1.f;
    if (u < 0.15f) alpha = u / 0.15f;
    else if (u > 0.8f) alpha = 1.f - (u - 0.8f) / 0.2f;
    handImage->color.a = 0.9f * alpha;
}
