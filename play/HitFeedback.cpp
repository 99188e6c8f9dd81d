/*
 * Turns a shot's outcome into copies of editor-set templates, sounds and a camera shake. Hit
 * builds up by gold: the ring flash gets every value, the "+N" needs more than 0, and the centre
 * effects need exactly 10. Popup places both kinds of words.
 */
#include "play/HitFeedback.h"

#include <string>

#include "arena/RingFlash.h"
#include "arena/TargetController.h"
#include "audio/AudioManager.h"
#include "core/render/Render.h"
#include "core/ui/Ui.h"
#include "play/CameraShake.h"

void HitFeedback::OnCreate() { instance = this; }

void HitFeedback::Hit(TargetController& target, int gold, Vector3 at) {
    if (RingFlash* flash = target.Find<RingFlash>()) flash->Flash(gold);
    if (gold <= 0) return;
    Popup(goldPopup, "+" + std::to_string(gold), at, {goldBeside, 0.f});
    if (gold != 10) return;
    Popup(bullseyePopup, "Bullseye!", at, {0.f, bullseyeAbove});
    Copy(*bullseyeBurst, at, Quaternion::identity());
    if (AudioManager::instance) AudioManager::instance->PlayBullseyeEffect();
    if (Camera* cam = Camera::main())
        if (CameraShake* shake = cam->Find<CameraShake>()) shake->Shake();
}

void HitFeedback::GroundMiss(Vector3 at) {
    Copy(*missPuff, at, Quaternion::identity());
    if (AudioManager::instance) AudioManager::instance->PlayMissEffect();
}

void HitFeedback::GhostPass(Vector3 at) { Copy(*ghostShimmer, at, Quaternion::identity()); }

void HitFeedback::WallMiss() {
    if (AudioManager::instance) AudioManager::instance->PlayMissEffect();
}

// Placed on the canvas over the world point, moved by `offset` canvas units.
void HitFeedback::Popup(const Ref<SceneObject>& popup, const std::string& text, Vector3 at, Vector2 offset) {
    const Canvas* canvas = popupCanvas->Find<Canvas>();
    const Camera* cam = Camera::main();
    // Leaves before the copy is made, so no popup appears that could not be placed.
    if (!canvas || !cam) return;
    SceneObject* shown = Copy(*popup, popupCanvas->transform());
    const Vector3 screen = cam->WorldToScreen(at);
    const float k = canvas->scaleFactor();
    if (UiRect* rect = shown->Find<UiRect>()) {
        rect->anchorMin = rect->anchorMax = {0.f, 0.f};
        // Dividing by k turns screen units into canvas units, and y is flipped because the anchor
        // is now at the bottom. With k = 2 and a height of 1000, a screen y of 400 gives 300
        // before the offset.
        rect->anchoredPosition = {screen.x / k + offset.x, (float(Screen::height()) - screen.y) / k + offset.y};
    }
    if (Text* label = shown->Find<Text>()) label->text = text;
}
