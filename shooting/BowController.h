#pragma once
// The bow: a press in the left half of the world starts a drag (the right
// half, mirrored, with "Aim on the right"); the vertical distance from the
// press point turns the bow, the horizontal distance pulls the arrow; the
// release shoots it and places the next one.

#include <memory>

#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/Math.h"
#include "core/render/Render.h"
#include "shooting/GameInput.h"

class ArrowController;

class BowController final : public Behaviour {
public:
    static inline Ref<BowController> instance;
    Ref<SceneObject> lp1;  // editor-set: upper end of the string
    Ref<SceneObject> lp2;  // editor-set: middle of the string at rest
    Ref<SceneObject> lp3;  // editor-set: lower end of the string
    Ref<SceneObject> lp4;  // editor-set: rest place of the arrow, a direct child
    Ref<Camera> cam;
    Ref<LineRenderer> lineRender;
    static inline Ref<SceneObject> curretArrow;
    Ref<ArrowController> arrowController;
    float pullLimit = 0.f;
    float arrowPulled = 0.f;
    bool isDragging = false;
    bool noArrowLeft = false;
    bool dragFromRight = false;  // the drag in progress began in the right half: it pulls to the right
    Vector2 firstClickPos{};
    const float rotationSpeed = 0.4f;
    std::shared_ptr<GameInput> input;  // made afresh by every copy's OnCreate
    REQUIRED_FIELDS(lp1, lp2, lp3, lp4)

    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnFirstTick() override;
    void OnTick() override;

    /// Press listener: starts a drag left of the world's vertical axis (right
    /// of it with the aim on the right).
    void MPress();
    /// Release listener: shoots the arrow on the bow and ends the drag.
    void MRelease();
    /// Places a new arrow on the bow unless the budget is spent.
    void CreateArrow();
    /// The force a release gives: pull x 800 below half of `pullLimit`, pull x
    /// 600 above it, 0 at exactly half. Half of the limit itself is compared
    /// with a pull that runs up to ten times the limit, as the bow was tuned.
    static float ShotForce(float arrowPulled, float pullLimit);

private:
    Vector2 PointerToWorld() const;
    void RotateBow();
    void PullArrow();
    void UpdateLineRender();
    void ReleaseArrow();
};
