#pragma once
// The house UI style: one palette, one type scale and the few shapes every
// screen is made of (canvas, rounded panels, labels, buttons, star rows,
// modal cards), so that all screens of the game speak one visual language.

#include <memory>
#include <string>
#include <vector>

#include "core/animation/Animator.h"
#include "core/objects/SceneObject.h"
#include "core/Math.h"
#include "core/render/Render.h"
#include "core/ui/Ui.h"

namespace UiKit {

namespace Palette {
constexpr Color ink = Color::Hex(0x14202E);          // panels and HUD pills
constexpr Color card = Color::Hex(0x1F3147);         // modal cards
constexpr Color cardEdge = Color::Hex(0x3C5878);
constexpr Color text = Color::Hex(0xFFFFFF);
constexpr Color mutedText = Color::Hex(0xB8C7D9);
constexpr Color gold = Color::Hex(0xFFC83D);
constexpr Color primary = Color::Hex(0x3DB85C);      // go on, next, resume
constexpr Color secondary = Color::Hex(0x3A8FD9);    // navigation
constexpr Color warm = Color::Hex(0xF29A2E);         // restart, retry
constexpr Color danger = Color::Hex(0xE0523F);       // warnings, game over
constexpr Color neutral = Color::Hex(0x50657D);      // close, minor actions
constexpr Color dim = Color::Hex(0x08101A, 0.62f);   // behind modal cards
}  // namespace Palette

namespace TypeScale {
constexpr int display = 200;  // countdown digits
constexpr int title = 76;
constexpr int heading = 56;
constexpr int hud = 46;
constexpr int body = 40;
constexpr int button = 42;
constexpr int caption = 30;
}  // namespace TypeScale

/// Where a UI rectangle sits in its parent (canvas units, y up).
struct Place {
    Vector2 anchor{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{0.f, 0.f};
    Vector2 size{100.f, 100.f};
};
/// A rectangle centred on the parent's centre, offset by `position`.
Place Centered(Vector2 position, Vector2 size);

/// A screen canvas at the scene root, drawn in `drawOrder`.
SceneObject* MakeCanvas(const std::string& name, int drawOrder = 0);
/// An empty UI object placed in `parent`.
SceneObject* Node(Transform* parent, const std::string& name, const Place& place);
/// An empty UI object that fills `parent`.
SceneObject* FullScreen(Transform* parent, const std::string& name);
/// An empty UI object that fills a canvas less its safe area's edges: the
/// place for buttons and counters near the screen's edges.
SceneObject* SafeArea(Transform* canvas, const std::string& name = "SafeArea");

/// A rounded rectangle picture of exactly `size`, made once per look.
std::shared_ptr<const Sprite> RoundedRect(Vector2 size, float radius, Color fill, Color edge = Color::clear(),
                                          float edgeWidth = 0.f);
/// An icon from assets/sprites/<name>.svg, or nullptr when the file is absent.
std::shared_ptr<const Sprite> LoadIcon(const std::string& name);

/// A rounded panel.
Image* Panel(Transform* parent, const std::string& name, const Place& place, Color fill, float radius = 28.f,
             Color edge = Color::clear(), float edgeWidth = 0.f);
/// A full-screen dimming layer that keeps every press from what lies beneath.
Image* Dim(Transform* parent);
/// A text label.
Text* Label(Transform* parent, const std::string& name, const std::string& text, int fontSize,
            const Place& place, Color color = Palette::text, bool bold = false,
            TextAlign alignment = TextAlign::MiddleCenter);
/// An icon image; a missing icon file leaves an empty object.
Image* Icon(Transform* parent, const std::string& name, const std::string& icon, const Place& place,
            Color tint = Color::white());
/// A pill-shaped button with a label and an optional icon on its left.
Button* TextButton(Transform* parent, const std::string& name, const std::string& label, Color fill,
                   const Place& place, const std::string& icon = "");
/// A round button carrying an icon.
Button* IconButton(Transform* parent, const std::string& name, const std::string& icon, Color fill,
                   const Place& place);
/// A round button that takes the browser's page full screen and back
/// ("fullscreenButton"); null where the page cannot go full screen. The page
/// acts on the press itself, where browsers allow it.
Button* FullscreenButton(Transform* parent, const Place& place);
/// Three empty stars with a hidden full star on each; returns the full ones.
std::vector<Ref<Image>> StarRow(Transform* parent, const std::string& name, const Place& place, int count = 3);

/// A modal: a hidden full-screen root with a dimming layer and a titled card.
struct Modal {
    SceneObject* root = nullptr;
    Transform* card = nullptr;
    Text* title = nullptr;
};
Modal MakeModal(Transform* canvas, const std::string& name, Vector2 cardSize, const std::string& title,
                Color accent);

/// Shows `object` when the button is clicked.
void ShowOnClick(Button* button, SceneObject* object);
/// Hides `object` when the button is clicked.
void HideOnClick(Button* button, SceneObject* object);

/// A looping flourish that only draws the eye (a breathing button, a
/// floating chest): it comes to rest when the player has not touched the
/// screen for a while, so a still menu costs nothing, and plays on at the
/// next touch or pointer move.
Animator* Flourish(SceneObject* object, std::shared_ptr<const AnimatorGraph> controller);

}  // namespace UiKit
