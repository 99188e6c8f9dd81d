#include "play/CameraShake.h"

#include <cmath>

#include "core/render/Render.h"
#include "core/time/GameTime.h"
#include "data/PlayOptions.h"

bool CameraShake::Allowed() { return PlayOptions::Current().screenShake; }

void CameraShake::Shake() {
    if (!Allowed()) return;
    shaking = true;
    left = seconds;
}

// The picture moves, not the camera: aim and the view's edges stay put.
void CameraShake::OnTick() {
    if (!shaking) return;
    Camera* cam = Find<Camera>();
    if (!cam) return;
    left -= GameTime::frameDelta();
    if (left <= 0.f) {
        cam->drawShift = {};
        shaking = false;
        return;
    }
    // Two unrelated wobbles, dying away: no random numbers, so runs repeat.
    const float strength = pixels * (left / seconds);
    const float t = seconds - left;
    cam->drawShift = {std::round(strength * std::sin(t * 97.f)), std::round(strength * std::sin(t * 73.f + 1.3f))};
}
