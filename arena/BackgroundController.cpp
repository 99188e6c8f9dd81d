/*
 * Scales the background separately in x and y to span the orthographic view, and can have its
 * picture prepared beforehand at screen size.
 */
#include "arena/BackgroundController.h"

void BackgroundController::PrepareFitted(const SceneObject& background) {
    // Fitted, it covers the screen whatever the camera.
    if (const SpriteRenderer* r = background.Find<SpriteRenderer>(); r && r->sprite)
        r->sprite->PrepareToDraw({float(Screen::width()), float(Screen::height())});
}

void BackgroundController::Fit() {
    fitted.Changed();
    if (!cam) cam = Camera::main();
    spriteRender = Find<SpriteRenderer>();
    if (!cam || !spriteRender || !spriteRender->sprite) return;  // nothing to fit
    const float s = cam->orthographicSize;
    const float wp = float(Screen::width());
    const float hp = float(Screen::height());
    const Vector2 size = spriteRender->sprite->size();
    // The view is 2s high and 2s * wp / hp wide: with s = 5 on 1920x1080, a sprite 10 units wide
    // gets 17.78 / 10 = 1.78.
    const float widthFit = ((2.f * s) / hp * wp) / size.x;
    const Vector3 scale = transform()->localScale();
    transform()->SetLocalScale({widthFit, (2.f * s) / size.y, scale.z});
}
