#pragma once
// Shows the stored gold on a menu screen, so that gold won from the chest or
// spent elsewhere is seen at once.

#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/ui/Ui.h"

class GoldCounter final : public Behaviour {
public:
    Ref<Text> goldText;  // editor-set
    REQUIRED_FIELDS(goldText)

    void OnTick() override;
};
