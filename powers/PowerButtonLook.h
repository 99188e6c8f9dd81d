#pragma once
// How one power button shows its state: a shade with the seconds left and a
// ring of dots that empties while the power locks it, and a "+ video" mark
// while its count is spent; the ghost's button rings while the arrow on the
// bow is a ghost. Reads the power panel; changes no game state.

#include <vector>

#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/ui/Ui.h"
#include "powers/PowerController.h"

class PowerButtonLook final : public Behaviour {
public:
    Ref<PowerController> powers;                        // editor-set
    PowerController::CVPower power = PowerController::CVPower::GHOST;  // editor-set
    Ref<SceneObject> lockShade;                         // editor-set: shown while locked
    Ref<Text> lockSeconds;                              // editor-set: whole seconds left
    std::vector<Ref<Image>> ringDots;                   // editor-set: clockwise from the top
    Ref<SceneObject> videoMark;                         // editor-set: shown while spent
    Ref<SceneObject> activeMark;                        // editor-set: the ghost is on the arrow
    REQUIRED_FIELDS(powers, lockShade, lockSeconds, ringDots, videoMark, activeMark)

    void OnLateTick() override;
};

/// Lays the active power buttons out in a row from the right end, in order,
/// so that a bow with fewer powers leaves no gaps.
class PowerRow final : public Behaviour {
public:
    std::vector<Ref<UiRect>> slots;  // editor-set: right to left
    float spacing = 180.f;           // editor-set: centre to centre, canvas units
    REQUIRED_FIELDS(slots)

    void OnLateTick() override;
};
