#include "shooting/BowController.h"

#include "audio/AudioManager.h"
#include "data/PlayOptions.h"
#include "play/GameController.h"
#include "play/GameMaster.h"
#include "shooting/ArrowController.h"

void BowController::OnCreate() {
    instance = this;
    input = std::make_shared<GameInput>();
    // The input lives and dies with this bow; the Ref guards the calls anyway.
    Ref<BowController> self(this);
    input->AddListener(
        [self] {
            if (self) self->MPress();
        },
        [self] {
            if (self) self->MRelease();
        });
}

void BowController::OnEnabled() {
    if (input) input->Enable();
}

void BowController::OnDisabled() {
    if (input) input->Disable();
}

void BowController::OnFirstTick() {
    if (!cam) cam = Camera::main();
    lineRender = Find<LineRenderer>();
    CreateArrow();
    UpdateLineRender();
}

void BowController::OnTick() {
    // The string follows the bow also while the game stands still: a window
    // resized then moves the bow.
    UpdateLineRender();
    if (!GameController::IsPlaying()) return;
    if (noArrowLeft) return;
    if (isDragging) {
        RotateBow();
        PullArrow();
    }
}

Vector2 BowController::PointerToWorld() const {
    const Vector2 screen = input->MousePosition();
    return cam->ScreenToWorld(Vector3(screen.x, screen.y, 0.f)).xy();
}

void BowController::MPress() {
    if (!GameController::IsPlaying() || isDragging) return;
    const Vector2 p = PointerToWorld();
    // The vertical axis itself belongs to neither half.
    const bool fromRight = PlayOptions::Current().aimOnRight;
    if (fromRight ? p.x <= 0.f : p.x >= 0.f) return;
    firstClickPos = p;
    dragFromRight = fromRight;
    isDragging = true;
}

void BowController::MRelease() {
    if (!GameController::IsPlaying() || !isDragging) return;
    if (!noArrowLeft) ReleaseArrow();
    isDragging = false;
}

void BowController::RotateBow() {
    const Vector2 p = PointerToWorld();
    const float v = math::Clamp((firstClickPos.y - p.y) * rotationSpeed, -0.4f, 0.6f);
    const Quaternion q = transform()->localRotation();
    // Only z is replaced; the transform normalises, so a held v settles at a
    // turn of 2*asin(v) within a few frames.
    transform()->SetLocalRotation({q.x, q.y, v, q.w});
}

void BowController::PullArrow() {
    const Vector2 p = PointerToWorld();
    // From the right half the hand pulls away from the bow too: to the right.
    const float dx = p.x - firstClickPos.x;
    const float d = math::Clamp(dragFromRight ? -dx : dx, -pullLimit, 0.f);
    if (SceneObject* arrow = curretArrow.get()) {
        Transform* t = arrow->transform();
        t->SetLocalPosition({d, t->localPosition().y, 0.f});
    }
    arrowPulled = d * -10.f;
}

void BowController::UpdateLineRender() {
    if (!lineRender) return;
    if (lineRender->positionCount() != 3) lineRender->SetPositionCount(3);
    lineRender->SetPosition(0, lp1->transform()->position());
    SceneObject* arrow = curretArrow.get();
    const bool onBow = arrow && arrow->transform()->parent() == transform() && arrowController;
    lineRender->SetPosition(1, onBow ? arrowController->lp1->transform()->position()
                                     : lp2->transform()->position());
    lineRender->SetPosition(2, lp3->transform()->position());
}

float BowController::ShotForce(float arrowPulled, float pullLimit) {
    const float h = pullLimit * 0.5f;
    if (arrowPulled < h) return arrowPulled * 800.f;
    if (arrowPulled > h) return arrowPulled * 600.f;
    return 0.f;
}

void BowController::ReleaseArrow() {
    const float force = ShotForce(arrowPulled, pullLimit);
    if (force <= 0.f || !arrowController) return;
    arrowController->ReleaseArrow(force);
    if (AudioManager::instance) AudioManager::instance->PlayArrowReleaseEffect();
    CreateArrow();
}

void BowController::CreateArrow() {
    if (GameController::NoArrowLeft()) {
        noArrowLeft = true;
        return;
    }
    // Without an equipped arrow (no bow matched) there is nothing to place.
    SceneObject* arrowTemplate =
        GameMaster::instance ? GameMaster::instance->currentArrow.arrowObject.get() : nullptr;
    if (!arrowTemplate) return;
    SceneObject* arrow = Copy(*arrowTemplate, transform());
    curretArrow = arrow;
    arrowController = arrow->Find<ArrowController>();
    arrow->transform()->SetLocalPosition(lp4->transform()->localPosition());
    pullLimit = arrowController->lp2->transform()->localPosition().x - 0.3f;
    GameController::RemoveArrows();
    noArrowLeft = false;
}
