/*
 * Builds a demonstration scene in two independent halves: world sprites seen by an orthographic
 * camera, and a canvas with text, a button, a toggle, a slider and a loading bar. Small helpers
 * create an object, parent it and attach its graphic, and the two build functions then place and
 * colour the results. Artwork comes from asset files where a file name is given, with a generated
 * SVG box as fallback; the other shapes are generated directly. Registration hands the scene
 * manager a callback that creates the objects.
 */
#include "core/Showcase.h"

#include <string>

#include "core/Render.h"
#include "core/Scene.h"
#include "core/UI.h"

namespace {

// The artwork when it is there, else a plain stand-in, so the scene also
// works on a tree without assets.
std::shared_ptr<const Sprite> spriteOr(const std::string& file, const std::string& fallbackSvg) {
    // The fallback is used only when Load returns null, but callers build its SVG text either way.
    // Its name gets the "showcase/" prefix, which keeps it apart from the plain file name.
    if (auto s = Sprite::Load(file)) return s;
    return Sprite::FromSvg("showcase/" + file, fallbackSvg);
}

// The radius rounds all four corners. Half the side of a square gives a circle, as with 96 by 96
// and radius 48; half the height of a wider box gives a pill, as with 420 by 120 and radius 60.
std::string box(int w, int h, const std::string& fill, int radius = 0) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\"><rect x=\"0\" y=\"0\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\" rx=\"" + std::to_string(radius) + "\" fill=\"" + fill + "\"/></svg>";
}

GameObject* worldSprite(const std::string& name, std::shared_ptr<const Sprite> sprite, Vector3 pos,
                        int order, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent, false);
    // Set after parenting, so pos is relative to the parent when there is one and a world position
    // otherwise.
    go->transform()->SetLocalPosition(pos);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = std::move(sprite);
    sr->sortingOrder = order;
    return go;
}

GameObject* uiObject(const std::string& name, Transform* parent) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    go->AddComponent<RectTransform>();
    return go;
}

Text* label(const std::string& name, Transform* parent, const std::string& s, int size, TextAnchor align) {
    GameObject* go = uiObject(name, parent);
    // The text covers its whole parent, so callers size and place the parent and choose only the
    // alignment here.
    go->GetComponent<RectTransform>()->Stretch();
    auto* t = go->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = align;
    // Text takes no pointer hits, so a caption lying over a button does not get in the way of the
    // button's own image.
    t->raycastTarget = false;
    return t;
}

// The sprite may be null, which leaves a graphic defined by its rectangle and colour alone. The
// component is returned so that callers can set further options or use it as a control's target
// graphic.
Image* image(GameObject* go, std::shared_ptr<const Sprite> sprite, Color c) {
    auto* img = go->AddComponent<Image>();
    img->sprite = std::move(sprite);
    img->color = c;
    return img;
}

void buildWorld() {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform()->SetPosition({0.f, 0.f, -10.f});
    camera->AddComponent<Camera>()->orthographicSize = 5.f;

    GameObject* bg = worldSprite("Background", spriteOr("background1.svg", box(2048, 1024, "#8CCBF0")),
                                 {0.f, 0.f, 0.f}, -10);
    // The view is 10 units high and 17.78 wide. At 100 pixels per unit, 2048 * 0.86806 is about
    // 1778 pixels and 1024 * 0.97656 about 1000, which matches. Artwork of another size needs
    // other factors.
    bg->transform()->SetLocalScale({0.86806f, 0.97656f, 1.f});  // fills a 16:9 view of size 5
    GameObject* road = worldSprite("Road", spriteOr("road1.svg", box(2048, 200, "#6B8E3A")), {0.f, -4.f, 0.f}, -5);
    // The x factor is the background's, so a road 2048 pixels wide spans the same width; the
    // height stays unscaled.
    road->transform()->SetLocalScale({0.86806f, 1.f, 1.f});

    worldSprite("Post", spriteOr("target_post.svg", box(24, 260, "#8B5A2B")), {5.f, -2.2f, 0.f}, 0);
    worldSprite("Target", spriteOr("target.svg", box(30, 150, "#E23C3C")), {5.f, 0.f, 0.f}, 1);
    GameObject* bird = worldSprite("Bird", spriteOr("bird.svg", box(80, 64, "#F2A93B", 30)), {5.f, 1.2f, 0.f}, 2);
    bird->GetComponent<SpriteRenderer>()->flipX = false;

    // A turned, translucent card shows rotation, scale and alpha together.
    GameObject* card = worldSprite("Card", Sprite::FromSvg("showcase/card", box(200, 120, "#FFFFFF", 24)),
                                   {1.5f, 2.2f, 0.f}, 3);
    card->transform()->SetLocalRotation(Quaternion::AngleZ(20.f));
    card->transform()->SetLocalScale({1.2f, 1.2f, 1.f});
    // The card's box is white, so the tint shows as the colour given here.
    card->GetComponent<SpriteRenderer>()->color = Color::Hex(0xFF66AA, 0.6f);

    GameObject* bow = worldSprite("Bow", spriteOr("bow.svg", box(70, 240, "#A0522D")), {-6.5f, 1.6f, 0.f}, 4);
    bow->transform()->SetLocalRotation(Quaternion::AngleZ(12.f));
    // As a child of the bow, the arrow is placed in the bow's space and shares its 12 degree turn:
    // the local offset (-0.3, 0) ends up near (-6.79, 1.54) in the world.
    GameObject* arrow = worldSprite("Arrow", spriteOr("arrow.svg", box(150, 24, "#704214")), {-0.3f, 0.f, 0.f}, 5,
                                    bow->transform());
    (void)arrow;
    auto* string = bow->AddComponent<LineRenderer>();
    string->width = 0.04f;
    string->color = Color::Hex(0xF5F0E0);
    string->sortingOrder = 6;
    // The points are converted to world space once, so the bow must already be placed and turned.
    // The first one lands near (-6.96, 2.68). Moving the bow later does not change these stored
    // points.
    string->points = {bow->transform()->TransformPoint({-0.23f, 1.15f, 0.f}),
                      bow->transform()->TransformPoint({-1.05f, 0.f, 0.f}),
                      bow->transform()->TransformPoint({-0.23f, -1.15f, 0.f})};
}

void buildUi() {
    GameObject* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<Canvas>();
    Transform* canvas = canvasGo->transform();

    Text* title = label("Title", canvas, "Showcase", 96, TextAnchor::UpperCenter);
    title->bold = true;
    title->outlineColor = Color::Hex(0x203040);
    title->outlineWidth = 4.f;
    // Replaces the full stretch set by label with one that keeps a margin of 30.
    title->GetComponent<RectTransform>()->Stretch(30.f);

    // Gold counter in the top-right corner.
    GameObject* coin = uiObject("Coin", canvas);
    coin->GetComponent<RectTransform>()->Place({1.f, 1.f}, {1.f, 1.f}, {-260.f, -30.f}, {96.f, 96.f});
    image(coin, spriteOr("coin.svg", box(96, 96, "#FFC83D", 48)), Color::white())->preserveAspect = true;
    GameObject* goldBox = uiObject("Gold", canvas);
    // The box is 220 wide and ends 30 from the right edge, so it starts at 250. The coin ends at
    // 260, which leaves a gap of 10 between them.
    goldBox->GetComponent<RectTransform>()->Place({1.f, 1.f}, {1.f, 1.f}, {-30.f, -30.f}, {220.f, 96.f});
    label("Value", goldBox->transform(), "1250", 64, TextAnchor::MiddleRight)->bold = true;

    // A panel with the three interactive elements.
    GameObject* panel = uiObject("Panel", canvas);
    panel->GetComponent<RectTransform>()->Place({0.f, 0.f}, {0.f, 0.f}, {40.f, 40.f}, {620.f, 470.f});
    image(panel, Sprite::FromSvg("showcase/panel", box(620, 470, "#1E2A38", 36)), Color(1.f, 1.f, 1.f, 0.85f));

    GameObject* buttonGo = uiObject("PlayButton", panel->transform());
    buttonGo->GetComponent<RectTransform>()->Place({0.5f, 1.f}, {0.5f, 1.f}, {0.f, -40.f}, {420.f, 120.f});
    // The button's shape is drawn in white so that the image colour alone decides how it looks.
    Image* buttonImage = image(buttonGo, Sprite::FromSvg("showcase/button", box(420, 120, "#FFFFFF", 60)),
                               Color::Hex(0x3DBE5A));
    auto* button = buttonGo->AddComponent<Button>();
    button->targetGraphic = buttonImage;
    label("Label", buttonGo->transform(), "Play", 64, TextAnchor::MiddleCenter)->bold = true;

    GameObject* toggleGo = uiObject("MusicToggle", panel->transform());
    toggleGo->GetComponent<RectTransform>()->Place({0.f, 0.5f}, {0.f, 0.5f}, {60.f, -10.f}, {500.f, 90.f});
    auto* toggle = toggleGo->AddComponent<Toggle>();
    GameObject* boxGo = uiObject("Box", toggleGo->transform());
    boxGo->GetComponent<RectTransform>()->Place({0.f, 0.5f}, {0.f, 0.5f}, {0.f, 0.f}, {80.f, 80.f});
    // The box is the toggle's target graphic, while the checkmark inside it is handed over
    // separately as the graphic that stands for the state.
    toggle->targetGraphic = image(boxGo, Sprite::FromSvg("showcase/box", box(80, 80, "#FFFFFF", 14)), Color::white());
    GameObject* check = uiObject("Checkmark", boxGo->transform());
    check->GetComponent<RectTransform>()->Stretch(16.f);
    image(check, nullptr, Color::Hex(0x3DBE5A));
    toggle->graphic = check;
    GameObject* toggleText = uiObject("Text", toggleGo->transform());
    // The text starts 30 to the right of the 80 wide box, and 110 + 390 fills the toggle's width
    // of 500.
    toggleText->GetComponent<RectTransform>()->Place({0.f, 0.5f}, {0.f, 0.5f}, {110.f, 0.f}, {390.f, 90.f});
    label("Label", toggleText->transform(), "Music", 56, TextAnchor::MiddleLeft);

    GameObject* sliderGo = uiObject("Volume", panel->transform());
    sliderGo->GetComponent<RectTransform>()->Place({0.5f, 0.f}, {0.5f, 0.f}, {0.f, 70.f}, {500.f, 40.f});
    image(sliderGo, Sprite::FromSvg("showcase/track", box(500, 40, "#FFFFFF", 20)), Color::Hex(0x55606E));
    auto* slider = sliderGo->AddComponent<Slider>();
    GameObject* fill = uiObject("Fill", sliderGo->transform());
    auto* fillRt = fill->GetComponent<RectTransform>();
    // The anchors span the whole track and the size adds nothing to it, so the fill starts out
    // covering the track; the left pivot keeps its origin at the low end.
    fillRt->anchorMin = {0.f, 0.f};
    fillRt->anchorMax = {1.f, 1.f};
    fillRt->sizeDelta = {0.f, 0.f};
    fillRt->pivot = {0.f, 0.5f};
    image(fill, nullptr, Color::Hex(0xFFC83D));
    GameObject* handle = uiObject("Handle", sliderGo->transform());
    // Larger than the 40 high track, so a centred knob stands out by 8 above and below.
    handle->GetComponent<RectTransform>()->sizeDelta = {56.f, 56.f};
    slider->targetGraphic =
        image(handle, Sprite::FromSvg("showcase/knob", box(56, 56, "#FFFFFF", 28)), Color::white());
    slider->fillRect = fillRt;
    slider->handleRect = handle->GetComponent<RectTransform>();
    slider->value = 0.65f;

    // A loading bar drawn by fill amount.
    GameObject* bar = uiObject("LoadingBar", canvas);
    bar->GetComponent<RectTransform>()->Place({1.f, 0.f}, {1.f, 0.f}, {-40.f, 40.f}, {600.f, 50.f});
    image(bar, nullptr, Color(0.f, 0.f, 0.f, 0.4f));
    GameObject* barFill = uiObject("Fill", bar->transform());
    // An inset of 6 on each side leaves 588 by 38 of the 600 by 50 bar, the exact size of the box
    // drawn below. Change these numbers together.
    barFill->GetComponent<RectTransform>()->Stretch(6.f);
    // The caption's 40% is fixed text and does not follow this amount, so both have to be edited
    // together.
    image(barFill, Sprite::FromSvg("showcase/bar", box(588, 38, "#FFFFFF", 19)), Color::Hex(0x2F7FE0))->fillAmount = 0.4f;
    GameObject* barText = uiObject("Caption", bar->transform());
    // Anchored to the bar's top edge with the pivot at its own bottom, the caption sits 10 above
    // the bar.
    barText->GetComponent<RectTransform>()->Place({0.5f, 1.f}, {0.5f, 0.f}, {0.f, 10.f}, {600.f, 60.f});
    label("Label", barText->transform(), "Loading 40%", 40, TextAnchor::LowerCenter);
}

}  // namespace

void RegisterShowcaseScene() {
    SceneManager::Register("Showcase", [] {
        buildWorld();
        buildUi();
    });
}
