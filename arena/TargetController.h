#pragma once
// A target: takes arriving arrows, keeps their heads stuck in it, scores
// gold by ring and counts centre hits; follows the slow-motion, freeze and
// targets-shield powers; ends the game when one of its birds is hit.

#include <vector>

#include "core/animation/Animator.h"
#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/Math.h"

class TargetController final : public Behaviour {
public:
    static inline bool inSlowMotion = false;
    static inline bool inFreeze = false;
    static inline bool inShield = false;
    bool lastSlowStatus = false;
    bool lastFreezStatus = false;
    bool lastShieldStatus = false;
    Ref<SceneObject> birdKillEffect;            // editor-set template
    std::vector<Ref<SceneObject>> targetShileds;  // editor-set
    REQUIRED_FIELDS(birdKillEffect, targetShileds)

    /// Gold of the ring at local height `y` (0 outside the rings).
    static int RingGold(float y);

    void OnFirstTick() override;
    void OnTick() override;
    void OnTriggerContact(Collider& other) override;

    /// Records the hit bird and ends the game through the game controller.
    void BirdKilled(SceneObject* animal);
    /// Removes the recorded bird, if it still exists, and shows the bird-kill
    /// effect in its place (once).
    void BirdKillEffect();

private:
    void TargetHit(Vector2 hitPos);
    Ref<Animator> animator;
    Ref<SceneObject> animalKilled;
    Ref<SceneObject> removedBird;  // the bird BirdKillEffect already removed
};
