/*
 * Fit works out scale and position afresh from the camera, the screen and the sprite's own size,
 * so repeated calls do not build on one another.
 */
#include "arena/RoadController.h"

#include "arena/ViewMeasure.h"
#include "core/objects/GameTags.h"
#include "core/physics/Physics.h"
#include "play/HitFeedback.h"

void RoadController::PrepareFitted(const SceneObject& road, float cameraSize) {
    // As wide as the screen, its own height in the camera's pixels per unit.
    const SpriteRenderer* r = road.Find<SpriteRenderer>();
    if (!r || !r->sprite || cameraSize <= 0.f) return;
    // The camera shows 2 * cameraSize units in height: on 1080 pixels with size 5, one unit takes
    // 108 pixels.
    const float perUnit = float(Screen::height()) / (2.f * cameraSize);
    r->sprite->PrepareToDraw({float(Screen::width()), r->sprite->size().y * perUnit});
}

void RoadController::Fit() {
    // Stores the present size, so the next OnTick does not repeat the fit made here.
    fitted.Changed();
    if (!cam) cam = Camera::main();
    spriteRender = Find<SpriteRenderer>();
    if (!cam || !spriteRender || !spriteRender->sprite) return;  // nothing to fit
    cameraPos = cam->transform()->position();
    screenSize = HalfViewSize(*cam);
    const Vector2 size = spriteRender->sprite->size();
    transform()->SetLocalScale({2.f * screenSize.x, 1.f, 1.f});
    transform()->SetPosition({cameraPos.x, cameraPos.y - screenSize.y + size.y * 0.5f, -1.f});
    const float s = cam->orthographicSize;
    // With s = 5 on a 1920 by 1080 screen the view is 17.78 units wide, so a sprite 4 units wide
    // is scaled by 4.44.
    const float widthFit = ((2.f * s) / float(Screen::height()) * float(Screen::width())) / size.x;
    transform()->SetLocalScale({widthFit, 1.f, 1.f});
}

void RoadController::OnTriggerContact(Collider& other) {
    if (!other.sceneObject()->HasTag(GameTags::arrowTag)) return;
    Destroy(other.sceneObject(), 0.5f);
    if (HitFeedback* feedback = HitFeedback::instance.get()) feedback->GroundMiss(other.sceneObject()->transform()->position());
}
