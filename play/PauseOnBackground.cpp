#include "play/PauseOnBackground.h"

#include "play/GameController.h"

void PauseOnBackground::OnAppBackground(bool inBackground) {
    if (!inBackground || !GameController::IsPlaying()) return;
    Button* button = pauseButton.get();
    // The button's own click: whatever pausing does in this level, it does here.
    if (button && button->sceneObject()->isActiveInTree() && button->interactable) button->onClick.Invoke();
}
