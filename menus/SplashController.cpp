#include "menus/SplashController.h"

#include "core/Time.h"
#include "data/DataManager.h"
#include "menus/FadeEffect.h"

namespace {
constexpr float kSplashSeconds = 2.0f;
}

void SplashController::Start() {
    CheckVideoAdStatus();
    StartCoroutine(LoadSplashLevel());
}

void SplashController::CheckVideoAdStatus() {
    DataManager& data = DataManager::GetInstance();
    data.SetVideoAdCount(data.GetVideoAdCount() + 1);
}

Routine SplashController::LoadSplashLevel() {
    float loadingProgress = 0.f;
    do {
        loadingProgress += Time::deltaTime();
        co_await NextFrame{};
    } while (loadingProgress < kSplashSeconds);
    if (FadeEffect* fade = fadeEffect.get()) StartCoroutine(fade->FadeInAsync(nextLevelName));
}
