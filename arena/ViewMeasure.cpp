/*
 * Takes distances between mapped corners, so a camera turned about its viewing axis still gives
 * the same size.
 */
#include "arena/ViewMeasure.h"

Vector2 HalfViewSize(const Camera& cam) {
    const float wp = float(Screen::width());
    const float hp = float(Screen::height());
    const Vector2 origin = cam.ScreenToWorld({0.f, 0.f, 0.f}).xy();
    const Vector2 right = cam.ScreenToWorld({wp, 0.f, 0.f}).xy();
    const Vector2 down = cam.ScreenToWorld({0.f, hp, 0.f}).xy();
    return {Vector2::Distance(origin, right) * 0.5f, Vector2::Distance(origin, down) * 0.5f};
}

bool ScreenShape::Changed() {
    const int w = Screen::width(), h = Screen::height();
    // The stored size starts at -1 by -1, which no screen has, so the first call reports a change.
    if (w == w_ && h == h_) return false;
    w_ = w;
    h_ = h;
    return true;
}
