/*
 * Moves and fades the pieces each tick, then destroys the whole object. Children and velocities
 * pair by index; extras on either side are left alone.
 */
#include "play/Burst.h"

#include <algorithm>

#include "arena/TargetController.h"
#include "core/render/Render.h"
#include "core/time/GameTime.h"

void Burst::OnTick() {
    // Slow motion slows the sparks and dust with the targets.
    const float dt = GameTime::frameDelta() * (TargetController::inSlowMotion ? 0.5f : 1.f);
    if (dt <= 0.f) return;
    age += dt;
    // At age 0.3 of 0.6 seconds alpha is 0.5; the clamp catches a last frame that overshoots.
    const float fade = std::max(0.f, 1.f - age / seconds);
    const auto& children = transform()->children();
    for (size_t i = 0; i < children.size() && i < velocities.size(); ++i) {
        Vector2& v = velocities[i];
        // `v` is a reference, so the fall builds up from tick to tick.
        v.y -= gravity * dt;
        Transform* piece = children[i];
        const Vector3 p = piece->localPosition();
        piece->SetLocalPosition({p.x + v.x * dt, p.y + v.y * dt, p.z});
        if (auto* sprite = piece->sceneObject()->Find<SpriteRenderer>()) sprite->color.a = fade;
    }
    if (age >= seconds) Destroy(sceneObject());
}
