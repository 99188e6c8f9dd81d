#pragma once
// What targets and animated scenery share in following the speed powers.

#include "core/animation/Animator.h"
#include "core/objects/SceneObject.h"

/// The animation state machine of the object's parent, or nullptr.
inline Animator* ParentAnimator(const Component& c) {
    Transform* parent = c.transform()->parent();
    return parent ? parent->sceneObject()->Find<Animator>() : nullptr;
}

/// Writes a speed only when its own flag changed, so the last change wins:
/// slow motion gives 0.5, freeze 0, and either ending gives 1.
inline void FollowSpeedFlags(Animator* animator, bool slow, bool& lastSlow, bool freeze, bool& lastFreeze) {
    if (slow != lastSlow) {
        if (animator) animator->speed = slow ? 0.5f : 1.f;
        lastSlow = slow;
    }
    if (freeze != lastFreeze) {
        if (animator) animator->speed = freeze ? 0.f : 1.f;
        lastFreeze = freeze;
    }
}
