#pragma once
// A bird that belongs to a target: an arrow that touches it is removed and
// the game ends through the target. The targets shield makes it untouchable.

#include "core/GameObject.h"
#include "core/Physics2D.h"

class TargetController;

class AnimalController final : public Behaviour {
public:
    static inline bool inShield = false;
    bool lastShieldStatus = false;
    Ref<Collider2D> collider2D;              // editor-set
    Ref<TargetController> targetController;  // editor-set

    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;
};
