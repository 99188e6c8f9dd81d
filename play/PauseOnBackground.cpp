#include "play/PauseOnBackground.h"

#include "play/GameController.h"

void PauseOnBackground::OnAppBackground(bool inBackground) {
    if (!inBackground || !GameController::IsPlaying()) return;
    // The button's own click: whatever pausing does in this level, it does
    // here. In play the button may not show yet: play begins after a frame's
    // ticks and the button shows at the next one.
    if (pauseButton->interactable) pauseButton->onClick.Invoke();
}
