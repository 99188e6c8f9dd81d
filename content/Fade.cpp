#include "content/Fade.h"

#include "content/UiKit.h"
#include "core/UI.h"
#include "menus/FadeEffect.h"

using namespace UiKit;

namespace {

constexpr Color kFadeColor = Color::Hex(0x0B1420);
constexpr Vector2 kBarSize{720.f, 30.f};

Slider* LoadingBar(Transform* fade) {
    GameObject* bar = Node(fade, "LoadingBar", Place{{0.5f, 0.f}, {0.5f, 0.f}, {0.f, 150.f}, kBarSize});
    auto* track = bar->AddComponent<Image>();
    track->sprite = RoundedRect(kBarSize, kBarSize.y * 0.5f, Color(1.f, 1.f, 1.f, 0.14f),
                                Color(1.f, 1.f, 1.f, 0.35f), 2.f);
    track->raycastTarget = false;

    // The fill stretches from the left edge to the value.
    GameObject* fill = GameObject::Create("Fill");
    fill->transform()->SetParent(bar->transform(), false);
    auto* fillRect = fill->AddComponent<RectTransform>();
    fillRect->anchorMin = {0.f, 0.f};
    fillRect->anchorMax = {0.f, 1.f};
    fillRect->pivot = {0.f, 0.5f};
    fillRect->anchoredPosition = {0.f, 0.f};
    fillRect->sizeDelta = {0.f, -10.f};
    auto* fillImage = fill->AddComponent<Image>();
    fillImage->color = Palette::gold;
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
