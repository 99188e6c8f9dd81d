/*
 * Starts two independent routines on the first tick: one counts the launch a frame later, the
 * other waits and then fades to the next scene.
 */
#include "menus/SplashController.h"

#include "core/Math.h"
#include "core/time/GameTime.h"
#include "data/DataManager.h"
#include "menus/FadeEffect.h"

namespace {
constexpr float kSplashSeconds = 2.0f;
}

void SplashController::OnFirstTick() {
    StartRoutine(CountLaunch());
    StartRoutine(LoadSplashLevel());
}

Routine SplashController::CountLaunch() {
    co_await NextFrame{};
    CheckVideoAdStatus();
}

void SplashController::CheckVideoAdStatus() {
    DataManager& data = DataManager::GetInstance();
    data.SetVideoAdCount(math::AddSaturated(data.GetVideoAdCount(), 1));
}

Routine SplashController::LoadSplashLevel() {
    float loadingProgress = 0.f;
    // Tested after the wait, so at least one frame passes even if the first delta exceeds two
    // seconds.
    do {
        loadingProgress += GameTime::frameDelta();
        co_await NextFrame{};
    } while (loadingProgress < kSplashSeconds);
    StartRoutine(fadeEffect->FadeInAsync(nextLevelName));
}
