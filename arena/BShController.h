#pragma once
// Animated scenery that follows the slow-motion and freeze powers through the
// speed of its parent's animation state machine.

#include "core/animation/Animator.h"
#include "core/objects/SceneObject.h"

class BShController final : public Behaviour {
public:
    static inline bool inSlowMotion = false;
    static inline bool inFreeze = false;
    bool lastSlowStatus = false;
    bool lastFreezStatus = false;

    void OnFirstTick() override;
    void OnTick() override;

private:
    Ref<Animator> animator;
};
