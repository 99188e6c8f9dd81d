#pragma once
// The finished panel: shows the stars one after another and counts the gold
// total and the bonus up, one step per frame, when the panel is shown.

#include <vector>

#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/time/Routine.h"
#include "core/ui/Ui.h"

class FinishStats final : public Behaviour {
public:
    std::vector<Ref<Image>> stars;  // editor-set, display order, authored hidden
    Ref<Text> goldText;             // editor-set
    Ref<Text> goldBonusText;        // editor-set
    REQUIRED_FIELDS(stars, goldText, goldBonusText)

    void OnEnabled() override;

private:
    Routine LoadStars();
    Routine LoadBonusGolds();
    Routine LoadGolds();
};
