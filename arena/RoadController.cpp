#include "arena/RoadController.h"

#include "arena/ViewMeasure.h"
#include "core/objects/GameTags.h"
#include "core/physics/Physics.h"

void RoadController::Fit() {
    if (!cam) cam = Camera::main();
    spriteRender = Find<SpriteRenderer>();
    if (!cam || !spriteRender || !spriteRender->sprite) return;  // nothing to fit
    cameraPos = cam->transform()->position();
    screenSize = HalfViewSize(*cam);
    const Vector2 size = spriteRender->sprite->size();
    transform()->SetLocalScale({2.f * screenSize.x, 1.f, 1.f});
    transform()->SetPosition({cameraPos.x, cameraPos.y - screenSize.y + size.y * 0.5f, -1.f});
    const float s = cam->orthographicSize;
    const float widthFit = ((2.f * s) / float(Screen::height()) * float(Screen::width())) / size.x;
    transform()->SetLocalScale({widthFit, 1.f, 1.f});
}

void RoadController::OnTriggerContact(Collider& other) {
    if (other.sceneObject()->CompareTag(GameTags::arrowTag)) Destroy(other.sceneObject(), 0.5f);
}
