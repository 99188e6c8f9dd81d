#include "content/Fade.h"

#include "content/UiKit.h"
#include "core/UI.h"
#include "menus/FadeEffect.h"

using namespace UiKit;

namespace {

constexpr Color kFadeColor = Color::Hex(0x0B1420);
constexpr Vector2 kBarSize{720.f, 30.f};
constexpr float kInset = 5.f;

Slider* LoadingBar(Transform* fade) {
    GameObject* bar = Node(fade, "LoadingBar", Place{{0.5f, 0.f}, {0.5f, 0.f}, {0.f, 150.f}, kBarSize});
    auto* track = bar->AddComponent<Image>();
    track->sprite = RoundedRect(kBarSize, kBarSize.y * 0.5f, Color(1.f, 1.f, 1.f, 0.14f),
                                Color(1.f, 1.f, 1.f, 0.35f), 2.f);
    track->raycastTarget = false;

    // The fill grows from the left edge of an area inset in the track.
    GameObject* area = FullScreen(bar->transform(), "FillArea");
    area->GetComponent<RectTransform>()->Stretch(kInset);
    GameObject* fill = FullScreen(area->transform(), "Fill");
    auto* fillRect = fill->GetComponent<RectTransform>();
    fillRect->anchorMax = {0.f, 1.f};
    auto* fillImage = fill->AddComponent<Image>();
    const Vector2 inner{kBarSize.x - 2.f * kInset, kBarSize.y - 2.f * kInset};
    fillImage->sprite = RoundedRect(inner, inner.y * 0.5f, Palette::gold);
    fillImage->raycastTarget = false;

    Label(bar->transform(), "Caption", "Loading", TypeScale::caption,
          Place{{0.5f, 1.f}, {0.5f, 0.f}, {0.f, 14.f}, {kBarSize.x, 44.f}}, Palette::mutedText, true);

    auto* slider = bar->AddComponent<Slider>();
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
    GameObject* fade = FullScreen(canvas, "Fade");
    auto* image = fade->AddComponent<Image>();
    image->color = kFadeColor;     // opaque: each scene starts dark and clears
    image->raycastTarget = false;  // transparent for most of a scene: never hides buttons
    auto* effect = fade->AddComponent<FadeEffect>();
    effect->fadeImage = image;
    effect->loadingBar = LoadingBar(fade->transform());
    return effect;
}
