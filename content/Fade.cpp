#include "content/Fade.h"

#include "content/UiKit.h"
#include "core/ui/Ui.h"
#include "menus/FadeEffect.h"

using namespace UiKit;

namespace {

constexpr Color kFadeColor = Color::Hex(0x0B1420);
constexpr Vector2 kBarSize{720.f, 30.f};
constexpr float kInset = 5.f;

Slider* LoadingBar(Transform* fade) {
    SceneObject* bar = Node(fade, "LoadingBar", Place{{0.5f, 0.f}, {0.5f, 0.f}, {0.f, 150.f}, kBarSize});
    auto* track = bar->Add<Image>();
    track->sprite = RoundedRect(kBarSize, kBarSize.y * 0.5f, Color(1.f, 1.f, 1.f, 0.14f),
                                Color(1.f, 1.f, 1.f, 0.35f), 2.f);
    track->takesPresses = false;

    // The fill grows from the left edge of an area inset in the track.
    SceneObject* area = FullScreen(bar->transform(), "FillArea");
    area->Find<UiRect>()->Stretch(kInset);
    SceneObject* fill = FullScreen(area->transform(), "Fill");
    auto* fillRect = fill->Find<UiRect>();
    fillRect->anchorMax = {0.f, 1.f};
    auto* fillImage = fill->Add<Image>();
    const Vector2 inner{kBarSize.x - 2.f * kInset, kBarSize.y - 2.f * kInset};
    fillImage->sprite = RoundedRect(inner, inner.y * 0.5f, Palette::gold);
    fillImage->takesPresses = false;

    Label(bar->transform(), "Caption", "Loading", TypeScale::caption,
          Place{{0.5f, 1.f}, {0.5f, 0.f}, {0.f, 14.f}, {kBarSize.x, 44.f}}, Palette::mutedText, true);

    auto* slider = bar->Add<Slider>();
    slider->minValue = 0.f;
    slider->maxValue = 1.f;
    slider->value = 0.f;
    slider->fillRect = fillRect;
    slider->interactable = false;  // shows progress; never takes a press
    bar->SetActive(false);         // FadeInAsync shows it when a load starts
    return slider;
}

}  // namespace

FadeEffect* BuildFade(Transform* canvas) {
    SceneObject* fade = FullScreen(canvas, "Fade");
    auto* image = fade->Add<Image>();
    image->color = kFadeColor;     // opaque: each scene starts dark and clears
    image->takesPresses = false;  // transparent for most of a scene: never hides buttons
    auto* effect = fade->Add<FadeEffect>();
    effect->fadeImage = image;
    effect->loadingBar = LoadingBar(fade->transform());
    return effect;
}
