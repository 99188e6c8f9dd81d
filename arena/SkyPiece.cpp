#include "arena/SkyPiece.h"

#include "arena/TargetController.h"
#include "arena/ViewMeasure.h"
#include "core/render/Render.h"
#include "core/time/GameTime.h"

// The view's edges, kept for the drift, and where the anchor stands in it;
// false with no camera.
bool SkyPiece::MeasureView(Vector2& anchor) {
    Camera* cam = Camera::main();
    if (!cam) return false;
    const Vector3 c = cam->transform()->position();
    const Vector2 half = HalfViewSize(*cam);
    viewLeft = c.x - half.x;
    viewRight = c.x + half.x;
    anchor = {c.x + viewAnchor.x * half.x, c.y + viewAnchor.y * half.y};
    return true;
}

void SkyPiece::OnFirstTick() {
    if (!MeasureView(placedAnchor)) return;
    const Vector3 p = transform()->position();
    transform()->SetPosition({placedAnchor.x, placedAnchor.y, p.z});
    fitted.Changed();
}

// Moved by as much as its anchor moved, a drifting piece keeps the way it
// has come, as a level started at the new size would have it.
void SkyPiece::Fit() {
    Vector2 anchor;
    if (!MeasureView(anchor)) return;
    const Vector3 p = transform()->position();
    // A piece that stands still is set on its anchor, exactly where a fresh start puts it.
    const float x = driftSpeed == 0.f ? anchor.x : p.x + anchor.x - placedAnchor.x;
    transform()->SetPosition({x, anchor.y, p.z});
    placedAnchor = anchor;
}

void SkyPiece::OnTick() {
    if (fitted.Changed()) Fit();
    if (driftSpeed == 0.f) return;
    Vector3 p = transform()->position();
    // Slow motion slows the sky with the targets.
    p.x += driftSpeed * GameTime::frameDelta() * (TargetController::inSlowMotion ? 0.5f : 1.f);
    if (driftSpeed > 0.f && p.x - halfWidth > viewRight) p.x = viewLeft - halfWidth;
    if (driftSpeed < 0.f && p.x + halfWidth < viewLeft) p.x = viewRight + halfWidth;
    transform()->SetPosition(p);
}
