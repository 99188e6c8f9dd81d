#pragma once
// Pauses a level game in play when the app goes to the background, as the
// pause button does (pause panel shown), since a player coming back to a
// phone expects to find the game waiting. It stays paused until the player
// resumes; in every other state the game is left as it is.

#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/ui/Ui.h"

class PauseOnBackground final : public Behaviour {
public:
    Ref<Button> pauseButton;  // editor-set
    REQUIRED_FIELDS(pauseButton)

    void OnAppBackground(bool inBackground) override;
};
