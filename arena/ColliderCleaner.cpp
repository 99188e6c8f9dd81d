/*
 * Builds four tagged box colliders around the camera view and lays them out from the camera's
 * position and half view size. The first tick creates them before placing them, since PlaceWalls
 * uses all four; later ticks only place them again when the screen shape changes.
 */
#include "arena/ColliderCleaner.h"

#include "arena/ViewMeasure.h"
#include "core/objects/GameTags.h"
#include "core/physics/Physics.h"
#include "core/render/Render.h"

SceneObject* ColliderCleaner::MakeWall(const char* name) {
    SceneObject* wall = SceneObject::Create(name);
    wall->Add<BoxCollider>();
    wall->transform()->SetParent(transform(), true);
    return wall;
}

void ColliderCleaner::OnFirstTick() {
    topCollider = MakeWall("TopCollider");
    bottomCollider = MakeWall("BottomCollider");
    rightCollider = MakeWall("RightCollider");
    leftCollider = MakeWall("LeftCollider");
    PlaceWalls();
    for (const Ref<SceneObject>& wall : {topCollider, bottomCollider, rightCollider, leftCollider})
        wall->tag = GameTags::cCleanerTag;
}

void ColliderCleaner::OnTick() {
    if (fitted.Changed()) PlaceWalls();
}

void ColliderCleaner::PlaceWalls() {
    fitted.Changed();
    Camera* cam = Camera::main();
    // Read anew at each placing, so the walls centre on where the camera is at that moment, not
    // where it was at the start.
    cameraPos = cam->transform()->position();
    screenSize = HalfViewSize(*cam);

    Transform* right = rightCollider->transform();
    right->SetLocalScale({colDepth, 2.f * screenSize.y, colDepth});
    // The wall's centre goes half its thickness past the edge: with a half width of 8.89 and a
    // depth of 1, that is 9.39 from the camera.
    right->SetPosition({cameraPos.x + screenSize.x + right->localScale().x * 0.5f, cameraPos.y, zPosition});

    Transform* left = leftCollider->transform();
    left->SetLocalScale({colDepth, 2.f * screenSize.y, colDepth});
    left->SetPosition({cameraPos.x - screenSize.x - left->localScale().x * 0.5f, cameraPos.y, zPosition});

    // The top and bottom walls sit one whole depth beyond the edge, not half.
    Transform* top = topCollider->transform();
    top->SetLocalScale({2.f * screenSize.x, colDepth, colDepth});
    top->SetPosition({cameraPos.x, cameraPos.y + screenSize.y + top->localScale().y, zPosition});

    Transform* bottom = bottomCollider->transform();
    bottom->SetLocalScale({2.f * screenSize.x, colDepth, colDepth});
    bottom->SetPosition({cameraPos.x, cameraPos.y - screenSize.y - bottom->localScale().y, zPosition});
}
