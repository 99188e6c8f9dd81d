#include "shooting/StuckHeadView.h"

#include "arena/TargetController.h"

void StuckHeadView::OnLateTick() {
    Transform* target = transform()->parent();
    if (!target || !target->sceneObject()->Find<TargetController>()) return;
    // The steel tip buried in the board (half a board is 0.15 wide), the
    // shaft out of its face.
    constexpr float kBuriedTipX = 0.12f;
    const Vector3 tip = transform()->localPosition();  // in the target's own units
    picture->SetPosition(target->TransformPoint({kBuriedTipX, tip.y, tip.z}));
    SetEnabled(false);  // the head never moves within its target again
}
