#include "play/PauseOnBackground.h"

#include "play/GameController.h"

void PauseOnBackground::OnAppBackground(bool inBackground) {
    if (!inBackground || !GameController::IsPlaying()) return;
    // The button's own click: whatever pausing does in this level, it does here.
    if (pauseButton->sceneObject()->isActiveInTree() && pauseButton->interactable) pauseButton->onClick.Invoke();
}
