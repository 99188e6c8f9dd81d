#include "menus/FadeEffect.h"

#include <memory>

#include "core/Math.h"
#include "core/objects/Scene.h"
#include "core/time/GameTime.h"

namespace {
// The engine's loads rest at this progress until they may be activated.
constexpr float kLoadedProgress = 0.9f;
// Both fades take half a second.
constexpr float kFadeSpeed = 2.f;

void SetAlpha(const Ref<Image>& image, Color base, float alpha) {
    if (Image* img = image.get()) img->color = Color(base.r, base.g, base.b, alpha);
}
}  // namespace

// Marks the fade busy for the life of one transition. A transition that ends
// early (a refused load, its caller deactivated) frees the fade again; one
// that lets the next scene in keeps it busy until this scene is gone.
class FadeEffect::Busy {
public:
    explicit Busy(FadeEffect* fade) : fade_(fade) { fade->loading = true; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    ~Busy() {
        if (FadeEffect* fade = fade_.get(); fade && !keep) fade->loading = false;
    }
    bool keep = false;

private:
    Ref<FadeEffect> fade_;
};

void FadeEffect::OnFirstTick() { StartRoutine(FadeOut()); }

Routine FadeEffect::FadeOut() {
    // Handles, not `this`: the routine may run on another behaviour. They are
    // made from pointers, not copied: a Ref copy reads a thread-local, which
    // g++ 12 miscompiles inside coroutines under the sanitizers.
    const Ref<Image> image(fadeImage.get());
    float alpha = 1.f;
    const Color color = image ? image->color : Color::black();
    while (alpha > 0.f) {
        alpha -= kFadeSpeed * GameTime::frameDelta();
        SetAlpha(image, color, alpha);
        co_await NextFrame{};
    }
}

Routine FadeEffect::FadeInAsync(std::string levelName) {
    if (loading) co_return;
    Busy busy(this);
    const Ref<Image> image(fadeImage.get());  // see FadeOut
    const Ref<Slider> bar(loadingBar.get());
    const std::shared_ptr<SceneLoad> load = Scenes::LoadAsync(levelName);
    // An unknown scene, or a load already under way: the engine has logged it,
    // and darkening would only leave this scene covered for good.
    if (!load->valid()) co_return;
    load->activationAllowed = false;

    if (Slider* slider = bar.get()) {
        // Hidden while the scene is played; shown for its loading.
        slider->sceneObject()->SetActive(true);
        while (load->progress() < kLoadedProgress) {
            if (Slider* s = bar.get()) s->value = math::Clamp01(load->progress() / 0.99f);
            co_await NextFrame{};
        }
        if (Slider* s = bar.get()) s->value = s->maxValue;
    }

    float alpha = 0.f;
    const Color color = image ? image->color : Color::black();
    while (alpha < 1.f) {
        alpha += kFadeSpeed * GameTime::frameDelta();
        SetAlpha(image, color, alpha);
        co_await NextFrame{};
    }
    busy.keep = true;
    load->activationAllowed = true;
}
