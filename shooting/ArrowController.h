#pragma once
// An arrow: held by the bow until shot, then flies under physics with its
// nose along its path; sticks in blockers and shields (a ghost passes the
// first two) and removes itself at the walls around the view.

#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/physics/Physics.h"

class ArrowController final : public Behaviour {
public:
    static inline Ref<ArrowController> currentArrow;
    Ref<RigidBody> mRigidbody2D;
    Ref<BoxCollider> collider2D;
    Ref<SceneObject> lp1;   // editor-set: the nock
    Ref<SceneObject> lp2;   // editor-set: its local x minus 0.3 is the bow's pull limit
    Ref<SceneObject> head;  // editor-set: the tip
    bool triggerEntered = false;
    bool isArrowReleased = false;
    bool inGhostMode = false;
    REQUIRED_FIELDS(lp1, lp2, head)

    void OnCreate() override;
    void OnFirstTick() override;
    void OnTick() override;
    void OnLateTick() override;
    void OnTriggerContact(Collider& other) override;

    /// Shoots the arrow with `startForce` along its own x axis over one physics step.
    void ReleaseArrow(float startForce);

private:
    void FindBody();
    void Stick(SceneObject& into);
    bool ghostActivated = false;
};
