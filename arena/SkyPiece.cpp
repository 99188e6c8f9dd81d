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

// Drifted from the new anchor by the steps taken so far, in the new view: a
// drifting piece has come the way a level started at the new size has it.
void SkyPiece::Fit() {
    Vector2 anchor;
    if (!MeasureView(anchor)) return;
    const Vector3 p = transform()->position();
    float x = anchor.x;
    for (const auto& [step, count] : steps)
        for (int i = 0; i < count; ++i) x = Drifted(x, step);
    transform()->SetPosition({x, anchor.y, p.z});
    placedAnchor = anchor;
}

float SkyPiece::Drifted(float x, float step) const {
    x += step;
    if (step > 0.f && x - halfWidth > viewRight) x = viewLeft - halfWidth;
    if (step < 0.f && x + halfWidth < viewLeft) x = viewRight + halfWidth;
    return x;
}

void SkyPiece::OnTick() {
    if (fitted.Changed()) Fit();
    if (driftSpeed == 0.f) return;
    // Slow motion slows the sky with the targets.
    const float step = driftSpeed * GameTime::frameDelta() * (TargetController::inSlowMotion ? 0.5f : 1.f);
    if (step == 0.f) return;
    if (!steps.empty() && steps.back().first == step)
        ++steps.back().second;
    else
        steps.emplace_back(step, 1);
    Vector3 p = transform()->position();
    p.x = Drifted(p.x, step);
    transform()->SetPosition(p);
}
