#include "arena/SkyPiece.h"

#include "arena/ViewMeasure.h"
#include "core/render/Render.h"
#include "core/time/GameTime.h"

void SkyPiece::OnFirstTick() {
    Camera* cam = Camera::main();
    if (!cam) return;
    const Vector3 c = cam->transform()->position();
    const Vector2 half = HalfViewSize(*cam);
    viewLeft = c.x - half.x;
    viewRight = c.x + half.x;
    const Vector3 p = transform()->position();
    transform()->SetPosition({c.x + viewAnchor.x * half.x, c.y + viewAnchor.y * half.y, p.z});
}

void SkyPiece::OnTick() {
    if (driftSpeed == 0.f) return;
    Vector3 p = transform()->position();
    p.x += driftSpeed * GameTime::frameDelta();
    if (driftSpeed > 0.f && p.x - halfWidth > viewRight) p.x = viewLeft - halfWidth;
    if (driftSpeed < 0.f && p.x + halfWidth < viewLeft) p.x = viewRight + halfWidth;
    transform()->SetPosition(p);
}
