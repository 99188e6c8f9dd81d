#include "arena/ArenaPlace.h"

#include "core/render/Render.h"

ArenaView ArenaView::Now(float cameraSize) {
    const float w = float(Screen::width()), h = float(Screen::height());
    const float authored = cameraSize * 16.f / 9.f;
    ArenaView view;
    view.cameraSize = cameraSize;
    view.half = h > 0.f ? cameraSize * w / h : authored;
    if (view.half < authored) view.squeeze = view.half / authored;
    return view;
}

float ArenaView::Inside(float x, float margin) const {
    const float lo = -half + margin, hi = half - margin;
    return lo < hi ? math::Clamp(x * squeeze, lo, hi) : 0.f;
}

void ArenaPlace::PlacedAt(float x) {
    fitted.Changed();
    placedX = x;
}

void ArenaPlace::Place() {
    fitted.Changed();
    const float x = ArenaView::Now(cameraSize).Inside(authoredX, margin);
    const float dx = x - placedX;
    placedX = x;
    // Set, not moved by the difference: exactly where a level started at
    // this size puts it.
    const Vector3 p = transform()->position();
    transform()->SetPosition({x, p.y, p.z});
    // A sideways swing keys x itself: keyed again at the new place.
    Animator* animator = Find<Animator>();
    if (animator && swingAt && dx != 0.f) animator->controller = swingAt(x);
}

void ArenaPlace::OnTick() {
    if (fitted.Changed()) Place();
}
