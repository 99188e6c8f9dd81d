#include "arena/RoadController.h"

#include "arena/ViewMeasure.h"
#include "core/GameTags.h"
#include "core/Physics2D.h"

void RoadController::Start() {
    if (!cam) cam = Camera::main();
    spriteRender = GetComponent<SpriteRenderer>();
    cameraPos = cam->transform()->position();
    screenSize = HalfViewSize(*cam);
    const Vector2 size = spriteRender->sprite->size();
    transform()->SetLocalScale({2.f * screenSize.x, 1.f, 1.f});
    transform()->SetPosition({cameraPos.x, cameraPos.y - screenSize.y + size.y * 0.5f, -1.f});
    const float s = cam->orthographicSize;
    const float widthFit = ((2.f * s) / float(Screen::height()) * float(Screen::width())) / size.x;
    transform()->SetLocalScale({widthFit, 1.f, 1.f});
}

void RoadController::OnTriggerEnter2D(Collider2D& other) {
    if (other.gameObject()->CompareTag(GameTags::arrowTag)) Destroy(other.gameObject(), 0.5f);
}
