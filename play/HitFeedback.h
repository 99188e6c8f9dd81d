#pragma once
// How a shot answers: the gold a hit scores rises from it as "+N" over the
// ring that lit up; a centre hit says "Bullseye!" with sparks, its own sound
// and a small camera shake; a miss into the ground or a wall thuds, and on
// the ground raises a puff of dust. Only shows and sounds: the score is the
// target's business.

#include "core/Math.h"
#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"

class TargetController;

class HitFeedback final : public Behaviour {
public:
    static inline Ref<HitFeedback> instance;
    Ref<SceneObject> popupCanvas;    // editor-set: the level's canvas, where the words rise
    Ref<SceneObject> goldPopup;      // editor-set template: a Text with a RisingText, for "+N"
    Ref<SceneObject> bullseyePopup;  // editor-set template: the same, for "Bullseye!"
    Ref<SceneObject> bullseyeBurst;  // editor-set template: the sparks (a Burst)
    Ref<SceneObject> missPuff;       // editor-set template: the dust (a Burst)
    Ref<SceneObject> ghostShimmer;   // editor-set template: a ghost arrow passing through (a Burst)
    REQUIRED_FIELDS(popupCanvas, goldPopup, bullseyePopup, bullseyeBurst, missPuff, ghostShimmer)
    float goldBeside = 90.f;         // editor-set: canvas units the "+N" starts right of the hit, off the board
    float bullseyeAbove = 230.f;     // editor-set: canvas units the word starts above the hit, clear of the board

    /// An arrow scored `gold` on `target` (0: its rim or post) at world point `at`.
    void Hit(TargetController& target, int gold, Vector3 at);
    /// An arrow went into the ground at `at`.
    void GroundMiss(Vector3 at);
    /// An arrow left the view through a wall.
    void WallMiss();
    /// A ghost arrow went through a blocker or shield at `at`.
    void GhostPass(Vector3 at);

    void OnCreate() override;

private:
    void Popup(const Ref<SceneObject>& popup, const std::string& text, Vector3 at, Vector2 offset);
};
