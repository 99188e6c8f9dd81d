/*
 * Builds a complete scene in code, with no scene file behind it. The registered builder makes the
 * camera and world sprites first, then a canvas with its tree of controls. Small helpers create an
 * object, attach it to its parent, add the component and return a pointer, which the builders use
 * for further settings. Those pointers are not checked for null, and nothing here frees them.
 */
#include "core/render/Showcase.h"

#include <string>

#include "core/render/Render.h"
#include "core/objects/Scene.h"
#include "core/ui/Ui.h"

namespace {

// The artwork when it is there, else a plain stand-in, so the scene also
// works on a tree without assets.
std::shared_ptr<const Sprite> spriteOr(const std::string& file, const std::string& fallbackSvg) {
    if (auto s = Sprite::Load(file)) return s;
    return Sprite::FromSvg("showcase/" + file, fallbackSvg);
}

// The width and height attributes are what ParseSvgSize reads, so w and h become the sprite's
// pixel size: box(200, 120, ...) at 100 pixels per unit is 2 x 1.2 world units. A radius of half
// the side gives a circle, as for the 96 px coin with radius 48. The fill goes into the markup
// unescaped, so pass a plain colour.
std::string box(int w, int h, const std::string& fill, int radius = 0) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\"><rect x=\"0\" y=\"0\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\" rx=\"" + std::to_string(radius) + "\" fill=\"" + fill + "\"/></svg>";
}

SceneObject* worldSprite(const std::string& name, std::shared_ptr<const Sprite> sprite, Vector3 pos,
                        int order, Transform* parent = nullptr) {
    SceneObject* go = SceneObject::Create(name);
    // The parent is attached before the position is set, so with a parent `pos` is relative to it,
    // otherwise to the world.
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition(pos);
    auto* sr = go->Add<SpriteRenderer>();
    sr->sprite = std::move(sprite);
    sr->drawOrder = order;
    return go;
}

// The UiRect added here is what lets callers use Find<UiRect>() on the result without a null
// check.
SceneObject* uiObject(const std::string& name, Transform* parent) {
    SceneObject* go = SceneObject::Create(name);
    go->transform()->SetParent(parent, false);
    go->Add<UiRect>();
    return go;
}

Text* label(const std::string& name, Transform* parent, const std::string& s, int size, TextAlign align) {
    SceneObject* go = uiObject(name, parent);
    // The text stretches over its parent, so callers place a label by placing the parent's
    // rectangle.
    go->Find<UiRect>()->Stretch();
    auto* t = go->Add<Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = align;
    // The labels of the button and toggle lie over the control, so they must leave presses to it.
    t->takesPresses = false;
    return t;
}

// The sprite may be null: the checkmark, the slider's fill and the loading bar's back pass none
// and set only a colour.
Image* image(SceneObject* go, std::shared_ptr<const Sprite> sprite, Color c) {
    auto* img = go->Add<Image>();
    img->sprite = std::move(sprite);
    img->color = c;
    return img;
}

void buildWorld() {
    SceneObject* camera = SceneObject::Create("Main Camera");
    // Camera::main() finds the camera by this tag; without it the search would pass over this
    // object.
    camera->tag = Camera::mainTag;
    camera->transform()->SetPosition({0.f, 0.f, -10.f});
    camera->Add<Camera>()->orthographicSize = 5.f;

    SceneObject* bg = worldSprite("Background", spriteOr("background1.svg", box(2048, 1024, "#8CCBF0")),
                                 {0.f, 0.f, 0.f}, -10);
    // At 100 pixels per unit a 2048 x 1024 picture is 20.48 x 10.24 units; scaled, it is 17.78 x
    // 10, the whole view.
    bg->transform()->SetLocalScale({0.86806f, 0.97656f, 1.f});  // fills a 16:9 view of size 5
    // A picture 200 px high is 2 units high, so centred on y = -4 it covers -5 to -3 and rests on
    // the bottom edge of the view.
    SceneObject* road = worldSprite("Road", spriteOr("road1.svg", box(2048, 200, "#6B8E3A")), {0.f, -4.f, 0.f}, -5);
    road->transform()->SetLocalScale({0.86806f, 1.f, 1.f});

    worldSprite("Post", spriteOr("target_post.svg", box(24, 260, "#8B5A2B")), {5.f, -2.2f, 0.f}, 0);
    worldSprite("Target", spriteOr("target.svg", box(30, 150, "#E23C3C")), {5.f, 0.f, 0.f}, 1);
    SceneObject* bird = worldSprite("Bird", spriteOr("bird.svg", box(80, 64, "#F2A93B", 30)), {5.f, 1.2f, 0.f}, 2);
    bird->Find<SpriteRenderer>()->flipX = false;

    // A turned, translucent card shows rotation, scale and alpha together.
    SceneObject* card = worldSprite("Card", Sprite::FromSvg("showcase/card", box(200, 120, "#FFFFFF", 24)),
                                   {1.5f, 2.2f, 0.f}, 3);
    card->transform()->SetLocalRotation(Quaternion::AngleZ(20.f));
    card->transform()->SetLocalScale({1.2f, 1.2f, 1.f});
    card->Find<SpriteRenderer>()->color = Color::Hex(0xFF66AA, 0.6f);

    SceneObject* bow = worldSprite("Bow", spriteOr("bow.svg", box(70, 240, "#A0522D")), {-6.5f, 1.6f, 0.f}, 4);
    bow->transform()->SetLocalRotation(Quaternion::AngleZ(12.f));
    // As a child of the bow, the arrow takes its position in the bow's space and turns with it.
    SceneObject* arrow = worldSprite("Arrow", spriteOr("arrow.svg", box(150, 24, "#704214")), {-0.3f, 0.f, 0.f}, 5,
                                    bow->transform());
    (void)arrow;
    auto* string = bow->Add<LineRenderer>();
    string->width = 0.04f;
    string->color = Color::Hex(0xF5F0E0);
    string->drawOrder = 6;
    // Line points are in world space, so the bow's local points are converted here, after its
    // position and rotation are set. They are not updated if the bow moves later. The middle point
    // lies further back than the ends, which draws the string as a V.
    string->points = {bow->transform()->TransformPoint({-0.23f, 1.15f, 0.f}),
                      bow->transform()->TransformPoint({-1.05f, 0.f, 0.f}),
                      bow->transform()->TransformPoint({-0.23f, -1.15f, 0.f})};
}

void buildUi() {
    SceneObject* canvasGo = SceneObject::Create("Canvas");
    canvasGo->Add<Canvas>();
    Transform* canvas = canvasGo->transform();

    Text* title = label("Title", canvas, "Showcase", 96, TextAlign::UpperCenter);
    title->bold = true;
    title->outlineColor = Color::Hex(0x203040);
    title->outlineWidth = 4.f;
    title->Find<UiRect>()->Stretch(30.f);

    // Gold counter in the top-right corner.
    SceneObject* coin = uiObject("Coin", canvas);
    // The offset of 260 is the gold box's margin of 30 plus its width of 220, plus a gap of 10.
    coin->Find<UiRect>()->Place({1.f, 1.f}, {1.f, 1.f}, {-260.f, -30.f}, {96.f, 96.f});
    image(coin, spriteOr("coin.svg", box(96, 96, "#FFC83D", 48)), Color::white())->preserveAspect = true;
    SceneObject* goldBox = uiObject("Gold", canvas);
    goldBox->Find<UiRect>()->Place({1.f, 1.f}, {1.f, 1.f}, {-30.f, -30.f}, {220.f, 96.f});
    label("Value", goldBox->transform(), "1250", 64, TextAlign::MiddleRight)->bold = true;

    // A panel with the three interactive elements.
    SceneObject* panel = uiObject("Panel", canvas);
    panel->Find<UiRect>()->Place({0.f, 0.f}, {0.f, 0.f}, {40.f, 40.f}, {620.f, 470.f});
    // The picture is generated at the rectangle's own 620 x 470, so its rounded corners keep their
    // shape. The button, toggle box, track and knob follow the same rule.
    image(panel, Sprite::FromSvg("showcase/panel", box(620, 470, "#1E2A38", 36)), Color(1.f, 1.f, 1.f, 0.85f));

    SceneObject* buttonGo = uiObject("PlayButton", panel->transform());
    buttonGo->Find<UiRect>()->Place({0.5f, 1.f}, {0.5f, 1.f}, {0.f, -40.f}, {420.f, 120.f});
    Image* buttonImage = image(buttonGo, Sprite::FromSvg("showcase/button", box(420, 120, "#FFFFFF", 60)),
                               Color::Hex(0x3DBE5A));
    auto* button = buttonGo->Add<Button>();
    button->tintTarget = buttonImage;
    label("Label", buttonGo->transform(), "Play", 64, TextAlign::MiddleCenter)->bold = true;

    SceneObject* toggleGo = uiObject("MusicToggle", panel->transform());
    toggleGo->Find<UiRect>()->Place({0.f, 0.5f}, {0.f, 0.5f}, {60.f, -10.f}, {500.f, 90.f});
    auto* toggle = toggleGo->Add<Toggle>();
    SceneObject* boxGo = uiObject("Box", toggleGo->transform());
    boxGo->Find<UiRect>()->Place({0.f, 0.5f}, {0.f, 0.5f}, {0.f, 0.f}, {80.f, 80.f});
    toggle->tintTarget = image(boxGo, Sprite::FromSvg("showcase/box", box(80, 80, "#FFFFFF", 14)), Color::white());
    // Children are drawn after their parent, so the mark appears over the box.
    SceneObject* check = uiObject("Checkmark", boxGo->transform());
    check->Find<UiRect>()->Stretch(16.f);
    image(check, nullptr, Color::Hex(0x3DBE5A));
    toggle->graphic = check;
    SceneObject* toggleText = uiObject("Text", toggleGo->transform());
    // Starting at 110 leaves 30 after the 80-wide box, and 110 + 390 fills the toggle's width of
    // 500.
    toggleText->Find<UiRect>()->Place({0.f, 0.5f}, {0.f, 0.5f}, {110.f, 0.f}, {390.f, 90.f});
    label("Label", toggleText->transform(), "Music", 56, TextAlign::MiddleLeft);

    SceneObject* sliderGo = uiObject("Volume", panel->transform());
    sliderGo->Find<UiRect>()->Place({0.5f, 0.f}, {0.5f, 0.f}, {0.f, 70.f}, {500.f, 40.f});
    image(sliderGo, Sprite::FromSvg("showcase/track", box(500, 40, "#FFFFFF", 20)), Color::Hex(0x55606E));
    auto* slider = sliderGo->Add<Slider>();
    // The fill is created before the handle because siblings are drawn in order: the handle must
    // end up on top.
    SceneObject* fill = uiObject("Fill", sliderGo->transform());
    auto* fillRt = fill->Find<UiRect>();
    fillRt->anchorMin = {0.f, 0.f};
    fillRt->anchorMax = {1.f, 1.f};
    fillRt->sizeDelta = {0.f, 0.f};
    fillRt->pivot = {0.f, 0.5f};
    image(fill, nullptr, Color::Hex(0xFFC83D));
    SceneObject* handle = uiObject("Handle", sliderGo->transform());
    handle->Find<UiRect>()->sizeDelta = {56.f, 56.f};
    slider->tintTarget =
        image(handle, Sprite::FromSvg("showcase/knob", box(56, 56, "#FFFFFF", 28)), Color::white());
    slider->fillRect = fillRt;
    slider->handleRect = handle->Find<UiRect>();
    slider->value = 0.65f;

    // A loading bar drawn by fill amount.
    SceneObject* bar = uiObject("LoadingBar", canvas);
    bar->Find<UiRect>()->Place({1.f, 0.f}, {1.f, 0.f}, {-40.f, 40.f}, {600.f, 50.f});
    image(bar, nullptr, Color(0.f, 0.f, 0.f, 0.4f));
    SceneObject* barFill = uiObject("Fill", bar->transform());
    barFill->Find<UiRect>()->Stretch(6.f);
    // The bar's 600 x 50 less 6 on each side is 588 x 38, and 19 is half that height. The 0.4 and
    // the caption's "40%" are separate constants: change them together.
    image(barFill, Sprite::FromSvg("showcase/bar", box(588, 38, "#FFFFFF", 19)), Color::Hex(0x2F7FE0))->fillAmount = 0.4f;
    SceneObject* barText = uiObject("Caption", bar->transform());
    barText->Find<UiRect>()->Place({0.5f, 1.f}, {0.5f, 0.f}, {0.f, 10.f}, {600.f, 60.f});
    label("Label", barText->transform(), "Loading 40%", 40, TextAlign::LowerCenter);
}

}  // namespace

void RegisterShowcaseScene() {
    Scenes::Register("Showcase", [] {
        buildWorld();
        buildUi();
    });
}
