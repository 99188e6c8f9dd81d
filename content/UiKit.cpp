/*
 * Supplies the building blocks that screens are assembled from. The shape functions write SVG text
 * for an exact size and turn it into sprites under a key that spells out the look. Node and
 * FullScreen create the placed objects, and the panels, labels, icons and buttons add their
 * components to these. MakeModal combines such pieces into a hidden card, which ShowOnClick and
 * HideOnClick can switch. Callers get back pointers to the new parts and add their own listeners
 * and content.
 */
#include "content/UiKit.h"

#include <cmath>
#include <cstdio>

#include "core/platform/Assets.h"
#include "core/platform/BrowserPage.h"
#include "core/platform/Files.h"

namespace UiKit {
namespace {

// Clamping keeps every channel within two hex digits, so "#", six digits and the end mark fill the
// 8 bytes exactly. Channels round to the nearest, 0.5 becoming 80. Alpha is left out; RoundedRect
// writes it as a separate opacity.
std::string HexOf(Color c) {
    auto byte = [](float v) { return int(math::Clamp01(v) * 255.f + 0.5f); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

// One decimal place, so that half-unit insets such as 1.5 survive in the SVG text.
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", double(v));
    return buf;
}

UiRect* AddRect(SceneObject* go, const Place& place) {
    auto* rect = go->Add<UiRect>();
    rect->Place(place.anchor, place.pivot, place.position, place.size);
    return rect;
}

// Scales the colour channels only; a factor below 1 darkens, and alpha stays as it was.
Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// A button face: the fill over a darker lip at the bottom, so it reads as pressable.
std::shared_ptr<const Sprite> ButtonFace(Vector2 size, float radius, Color fill) {
    // The darker shape fills the full size and the fill lies on it 8 units shorter, so a lip of 8
    // shows at the bottom. The middle of the visible face is thus 4 above the button's middle,
    // which is why the buttons lift their content by 4. The lip and the sheen follow from size,
    // radius and fill, so the key needs only those.
    const std::string w = Num(size.x), h = Num(size.y), r = Num(radius);
    const std::string key = "button_" + w + "x" + h + "_" + r + HexOf(fill);
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w +
        " " + h + "\">" + "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" rx=\"" + r + "\" fill=\"" +
        HexOf(Darker(fill, 0.7f)) + "\"/>" + "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" +
        Num(size.y - 8.f) + "\" rx=\"" + r + "\" fill=\"" + HexOf(fill) + "\"/>";
    // A soft sheen on the upper half of wide buttons; round ones stay plain.
    const std::string sheen = size.x > size.y * 1.5f
        ? "<rect x=\"" + Num(radius * 0.6f) + "\" y=\"6\" width=\"" + Num(size.x - radius * 1.2f) +
              "\" height=\"" + Num(size.y * 0.32f) + "\" rx=\"" + Num(size.y * 0.16f) +
              "\" fill=\"#FFFFFF\" fill-opacity=\"0.14\"/>"
        : std::string();
    return Sprite::FromSvg(key, svg + sheen + "</svg>");
}

}  // namespace

Place Centered(Vector2 position, Vector2 size) { return Place{{0.5f, 0.5f}, {0.5f, 0.5f}, position, size}; }

SceneObject* MakeCanvas(const std::string& name, int drawOrder) {
    SceneObject* go = SceneObject::Create(name);
    go->Add<UiRect>();
    go->Add<Canvas>()->drawOrder = drawOrder;
    return go;
}

// The base of nearly all the pieces here: the object joins its parent first and then gets its
// rectangle, whose anchor refers to that parent.
SceneObject* Node(Transform* parent, const std::string& name, const Place& place) {
    SceneObject* go = SceneObject::Create(name);
    go->transform()->SetParent(parent, false);
    AddRect(go, place);
    return go;
}

SceneObject* SafeArea(Transform* canvas, const std::string& name) {
    SceneObject* go = FullScreen(canvas, name);
    go->Add<SafeAreaRect>();
    return go;
}

SceneObject* FullScreen(Transform* parent, const std::string& name) {
    SceneObject* go = SceneObject::Create(name);
    go->transform()->SetParent(parent, false);
    go->Add<UiRect>()->Stretch();
    return go;
}

std::shared_ptr<const Sprite> RoundedRect(Vector2 size, float radius, Color fill, Color edge, float edgeWidth) {
    const std::string w = Num(size.x), h = Num(size.y), r = Num(radius);
    // Every argument goes into the key, so two panels that differ in edge alone do not share a
    // name.
    const std::string key = "rounded_" + w + "x" + h + "_" + r + HexOf(fill) + Num(fill.a) + HexOf(edge) +
                            Num(edge.a) + Num(edgeWidth);
    // SVG centres a stroke on the shape's outline, so half of it would fall outside the picture.
    // Moving the outline in by half the width keeps it whole: 330 by 110 with an edge of 4 draws a
    // rectangle of 326 by 106 at 2, 2.
    const float inset = edgeWidth * 0.5f;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
                      "\" viewBox=\"0 0 " + w + " " + h + "\"><rect x=\"" + Num(inset) + "\" y=\"" + Num(inset) +
                      "\" width=\"" + Num(size.x - edgeWidth) + "\" height=\"" + Num(size.y - edgeWidth) +
                      "\" rx=\"" + r + "\" fill=\"" + HexOf(fill) + "\" fill-opacity=\"" + Num(fill.a) + "\"";
    if (edgeWidth > 0.f && edge.a > 0.f)
        svg += " stroke=\"" + HexOf(edge) + "\" stroke-opacity=\"" + Num(edge.a) + "\" stroke-width=\"" +
               Num(edgeWidth) + "\"";
    svg += "/></svg>";
    return Sprite::FromSvg(key, svg);
}

std::shared_ptr<const Sprite> LoadIcon(const std::string& name) {
    const std::string file = name + ".svg";
    // The check looks under "sprites/", while Sprite::Load takes the name without that folder.
    // Names may hold a subfolder, as in "menus/gift_gold".
    if (!Assets::Exists("sprites/" + file)) return nullptr;
    return Sprite::Load(file);
}

Image* Panel(Transform* parent, const std::string& name, const Place& place, Color fill, float radius, Color edge,
             float edgeWidth) {
    SceneObject* go = Node(parent, name, place);
    auto* image = go->Add<Image>();
    // The picture is made at the size of the place itself, so its corners are not stretched.
    image->sprite = RoundedRect(place.size, radius, fill, edge, edgeWidth);
    image->takesPresses = false;
    return image;
}

Image* Dim(Transform* parent) {
    SceneObject* go = FullScreen(parent, "Dim");
    // No sprite is set: the image shows as a plain sheet of the dim colour.
    auto* image = go->Add<Image>();
    image->color = Palette::dim;
    image->takesPresses = false;
    // Modal: nothing beneath the layer, HUD button or bow, gets a press.
    image->blocksPresses = true;
    return image;
}

Text* Label(Transform* parent, const std::string& name, const std::string& text, int fontSize, const Place& place,
            Color color, bool bold, TextAlign alignment) {
    SceneObject* go = Node(parent, name, place);
    auto* label = go->Add<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->bold = bold;
    label->alignment = alignment;
    label->takesPresses = false;
    return label;
}

Image* Icon(Transform* parent, const std::string& name, const std::string& icon, const Place& place, Color tint) {
    SceneObject* go = Node(parent, name, place);
    auto* image = go->Add<Image>();
    image->sprite = LoadIcon(icon);
    image->preserveAspect = true;
    // An image without a sprite would show as a solid block of its colour, as Dim does, so a
    // missing icon is made fully transparent.
    image->color = image->sprite ? tint : Color::clear();
    image->takesPresses = false;
    return image;
}

Button* TextButton(Transform* parent, const std::string& name, const std::string& label, Color fill,
                   const Place& place, const std::string& icon) {
    SceneObject* go = Node(parent, name, place);
    auto* face = go->Add<Image>();
    // A radius of half the height gives the pill its round ends.
    face->sprite = ButtonFace(place.size, place.size.y * 0.5f, fill);
    auto* button = go->Add<Button>();
    button->tintTarget = face;
    const float lift = 4.f;  // the lip at the bottom: centre content on the face
    const float iconSize = place.size.y * 0.5f;
    // Without an icon the label leaves half a height free at each end, clear of the round ends.
    Vector2 textSize{place.size.x - place.size.y, place.size.y};
    Vector2 textPos{0.f, lift};
    // A missing icon file falls back to the centred label instead of leaving a gap.
    if (!icon.empty() && LoadIcon(icon)) {
        Icon(go->transform(), "Icon", icon,
             Place{{0.f, 0.5f}, {0.5f, 0.5f}, {place.size.y * 0.62f, lift}, {iconSize, iconSize}});
        // Makes room for the icon: the label runs from 0.95 heights to 0.35 heights short of the
        // right edge. At 280 by 116 the icon spans about 43 to 101 and the label 110 to 239.
        textSize.x = place.size.x - place.size.y * 1.3f;
        textPos.x = place.size.y * 0.3f;
    }
    Text* text = Label(go->transform(), "Label", label, TypeScale::button, Centered(textPos, textSize),
                       Palette::text, true);
    text->outlineColor = Darker(fill, 0.55f);
    text->outlineWidth = 2.f;
    return button;
}

Button* FullscreenButton(Transform* parent, const Place& place) {
    // Callers must be ready for null here, before they place or wire the button.
    if (!BrowserPage::fullscreenAvailable()) return nullptr;
    Button* button = IconButton(parent, "fullscreenButton", "icon_fullscreen", Palette::neutral, place);
    // A browser goes full screen only inside the press's own event, which the
    // page handles: the game's click, a frame later, has nothing left to do.
    button->onClick.AddListener([] {});
    return button;
}

Button* IconButton(Transform* parent, const std::string& name, const std::string& icon, Color fill,
                   const Place& place) {
    SceneObject* go = Node(parent, name, place);
    auto* face = go->Add<Image>();
    face->sprite = ButtonFace(place.size, place.size.y * 0.5f, fill);
    auto* button = go->Add<Button>();
    button->tintTarget = face;
    const float iconSize = place.size.y * 0.52f;
    Icon(go->transform(), "Icon", icon, Centered({0.f, 4.f}, {iconSize, iconSize}));
    return button;
}

std::vector<Ref<Image>> StarRow(Transform* parent, const std::string& name, const Place& place, int count) {
    SceneObject* row = Node(parent, name, place);
    std::vector<Ref<Image>> full;
    // The width is shared out evenly and each star is centred in its slot. A row of 300 by 100
    // with three stars has slots of 100 and a side of 90: the middle star gets 90, the outer ones
    // 73.8.
    const float slot = place.size.x / float(count);
    const float side = std::fmin(slot * 0.9f, place.size.y);
    for (int i = 0; i < count; ++i) {
        // The middle star stands a little higher and larger, as on a podium.
        const bool middle = count == 3 && i == 1;
        const float s = middle ? side : side * 0.82f;
        const Place at{{0.f, 0.5f}, {0.5f, 0.5f}, {slot * (float(i) + 0.5f), middle ? 18.f : 0.f}, {s, s}};
        Icon(row->transform(), "StarSlot" + std::to_string(i + 1), "star_empty", at);
        // Takes the same place as the empty star and is made after it, so it covers that star once
        // its object is activated.
        Image* star = Icon(row->transform(), "Star" + std::to_string(i + 1), "star_full", at);
        star->sceneObject()->SetActive(false);
        full.emplace_back(star);
    }
    return full;
}

Modal MakeModal(Transform* canvas, const std::string& name, Vector2 cardSize, const std::string& title,
                Color accent) {
    Modal modal;
    modal.root = FullScreen(canvas, name);
    // Made before the card, so that the card and its buttons lie above the layer that blocks
    // presses.
    Dim(modal.root->transform());
    Image* card = Panel(modal.root->transform(), "Card", Centered({0.f, 0.f}, cardSize), Palette::card, 40.f,
                        Palette::cardEdge, 4.f);
    modal.card = card->transform();
    // A coloured band behind the title names the kind of card at a glance; it
    // grows with the title (bold glyphs are about 0.64 em wide on average).
    const float titleWidth = float(title.size()) * float(TypeScale::heading) * 0.64f;
    // At least 62 percent of the card, wider for a long title, but always 40 less than the card.
    // On a card 800 wide, six letters need 215 + 110 = 325 and get 496; twenty need about 827 and
    // are held at 760. The length counts bytes, so accented letters weigh more.
    const float band = std::fmin(std::fmax(cardSize.x * 0.62f, titleWidth + 110.f), cardSize.x - 40.f);
    Panel(modal.card, "TitleBand", Place{{0.5f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {band, 112.f}}, accent, 56.f,
          Darker(accent, 0.6f), 4.f);
    modal.title = Label(modal.card, "Title", title, TypeScale::heading,
                        Place{{0.5f, 1.f}, {0.5f, 0.5f}, {0.f, 2.f}, {band - 40.f, 100.f}}, Palette::text, true);
    modal.title->outlineColor = Darker(accent, 0.5f);
    modal.title->outlineWidth = 2.f;
    // Starts hidden. Callers fill modal.card and later activate modal.root, which brings the
    // dimming layer along.
    modal.root->SetActive(false);
    return modal;
}

void ShowOnClick(Button* button, SceneObject* object) {
    // The listener keeps a Ref rather than the pointer, so a click after the object is gone does
    // nothing.
    Ref<SceneObject> target(object);
    button->onClick.AddListener([target] {
        if (SceneObject* go = target.get()) go->SetActive(true);
    });
}

void HideOnClick(Button* button, SceneObject* object) {
    // The same guard as in ShowOnClick.
    Ref<SceneObject> target(object);
    button->onClick.AddListener([target] {
        if (SceneObject* go = target.get()) go->SetActive(false);
    });
}

Animator* Flourish(SceneObject* object, std::shared_ptr<const AnimatorGraph> controller) {
    auto* animator = object->Add<Animator>();
    animator->controller = std::move(controller);
    // Meant for decoration only. Motion that tells the player something needs a plain Animator
    // without this setting, as it must not stop for lack of touches.
    animator->settleAfter = 5.f;
    return animator;
}

}  // namespace UiKit
