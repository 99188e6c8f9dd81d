#pragma once
// A bird that belongs to a target: an arrow that touches it is removed and
// the game ends through the target. The targets shield makes it untouchable.

#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/physics/Physics.h"

class TargetController;

class AnimalController final : public Behaviour {
public:
    static inline bool inShield = false;
    bool lastShieldStatus = false;
    Ref<Collider> collider2D;              // editor-set
    Ref<TargetController> targetController;  // editor-set
    REQUIRED_FIELDS(collider2D, targetController)

    void OnTick() override;
    void OnTriggerContact(Collider& other) override;
};
