#pragma once
// An arrow: held by the bow until shot, then flies under physics with its
// nose along its path; sticks in blockers and shields (a ghost passes the
// first two) and removes itself at the walls around the view.

#include "core/GameObject.h"
#include "core/Physics2D.h"

class ArrowController final : public Behaviour {
public:
    static inline Ref<ArrowController> currentArrow;
    Ref<Rigidbody2D> mRigidbody2D;
    Ref<BoxCollider2D> collider2D;
    Ref<GameObject> lp1;   // editor-set: the nock
    Ref<GameObject> lp2;   // editor-set: its local x minus 0.3 is the bow's pull limit
    Ref<GameObject> head;  // editor-set: the tip
    bool triggerEntered = false;
    bool isArrowReleased = false;
    bool inGhostMode = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    /// Shoots the arrow with `startForce` along its own x axis over one physics step.
    void ReleaseArrow(float startForce);

private:
    void FindBody();
    void Stick(GameObject& into);
    bool ghostActivated = false;
};
