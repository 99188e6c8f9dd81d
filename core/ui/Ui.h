#pragma once
// User interface on screen canvases.
//
// A Canvas is scaled from its reference resolution (1920x1080) by
// min(screenW / 1920, screenH / 1080), so its own units span at least the
// reference size in both directions (2340x1080 gives a canvas 2340 wide).
// Every UI object carries a UiRect; its rectangle is placed inside the
// parent's by anchors (0..1 of the parent), pivot, anchored position and
// size delta, as in the classic engine. Parents draw before children.
// A press on an interactable element (Button, Toggle, Slider) belongs to the
// UI and never reaches the input actions; its release neither. Presses hit
// the top-most image or selectable under them: a panel drawn over a button
// hides the button from presses, a text over it does not. A press on an image
// that blocks presses is taken too, and goes nowhere.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/objects/Event.h"
#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/Math.h"
#include "core/input/Input.h"
#include "core/render/Render.h"

struct Rect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;  // canvas units, y down
    bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
};

class UiRect final : public Behaviour {
public:
    // In canvas units; y of anchors and pivot counts from the bottom (0) to the
    // top (1) as in the classic engine; anchoredPosition y is up.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.f, 0.f};
    Vector2 sizeDelta{100.f, 100.f};

    /// Places the rectangle: anchors both at `anchor`, pivot at `pivot`.
    void Place(Vector2 anchor, Vector2 pivotAt, Vector2 position, Vector2 size);
    /// Fills the parent, inset by `margin` on every side.
    void Stretch(float margin = 0.f);
    /// The rectangle on screen in pixels (origin top left, y down), with the
    /// transform's local scale applied about the pivot.
    Rect screenRect() const;
};

/// Edges of the screen, in pixels of the drawable surface.
struct ScreenInsets {
    float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;
    bool operator==(const ScreenInsets&) const = default;
};

/// Keeps its UiRect inside the screen's safe area (clear of a phone's notch
/// and rounded corners): the rectangle fills the parent inset by the safe
/// area's edges in canvas units, whatever its anchors say. Meant for a
/// direct child of a root canvas, holding the buttons and counters; full
/// screen backdrops stay outside it.
class SafeAreaRect final : public Behaviour {};

class Canvas final : public Behaviour {
public:
    Vector2 referenceResolution{1920.f, 1080.f};
    int drawOrder = 0;
    /// Screen pixels per canvas unit.
    float scaleFactor() const;
    /// The canvas size in its own units.
    Vector2 size() const;
};

/// Base of drawn UI elements.
class UiGraphic : public Behaviour {
public:
    Color color = Color::white();
    /// Whether a press on it can be taken by the UI (buttons set their image).
    bool takesPresses = true;
};

class Image final : public UiGraphic {
public:
    /// nullptr draws a plain rectangle of `color`.
    std::shared_ptr<const Sprite> sprite;
    /// Keeps the sprite's aspect inside the rectangle.
    bool preserveAspect = false;
    /// Fill 0..1 from the left (loading bars draw part of the image).
    float fillAmount = 1.f;
    /// A modal backdrop: a press on it belongs to the UI and does nothing, so
    /// neither the controls beneath nor the game's input actions receive it.
    bool blocksPresses = false;
};

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                        LowerLeft, LowerCenter, LowerRight };

class Text final : public UiGraphic {
public:
    std::string text;
    /// Font file under assets/fonts/ or a system font path; empty: DejaVu Sans.
    std::string font;
    int fontSize = 40;  // canvas units
    bool bold = false;
    TextAlign alignment = TextAlign::MiddleCenter;
    /// Optional outline for legibility over busy backgrounds.
    Color outlineColor = Color::clear();
    float outlineWidth = 0.f;  // canvas units
    /// Outline and glyphs drawn as one picture in their colours, faded as a
    /// whole by `color`'s alpha: for a word that moves every frame, which
    /// then costs one plain copy instead of two tinted ones.
    bool onePicture = false;
};

class UiControl : public Behaviour {
public:
    bool interactable = true;
    /// The graphic tinted by state: normal, pressed, disabled.
    Ref<UiGraphic> tintTarget;
    Color normalColor = Color::white();
    Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1.f);
    Color disabledColor = Color(0.6f, 0.6f, 0.6f, 0.5f);
    bool pressed() const { return pressed_; }
    /// The tint of the current state: disabled, pressed or normal colour.
    Color stateColor() const;

protected:
    friend class UiSystem;
    bool pressed_ = false;
};

class Button final : public UiControl {
public:
    Event<> onClick;
    /// Back (Escape, a back button) presses this button while it is the
    /// top-most back button that a press would reach.
    bool back = false;
    REQUIRED_FIELDS(onClick)
};

class Toggle final : public UiControl {
public:
    bool isOn = true;
    /// Shown while on.
    Ref<SceneObject> graphic;
    Event<bool> onValueChanged;
    REQUIRED_FIELDS(onValueChanged)
    /// Sets the value and raises onValueChanged when it changes.
    void SetIsOn(bool value);

    /// Keeps `graphic` shown exactly while isOn, also when isOn was set directly.
    void OnLateTick() override;
};

class Slider final : public UiControl {
public:
    float minValue = 0.f;
    float maxValue = 1.f;
    float value = 0.f;
    /// The filled part; its UiRect's anchorMax.x follows the value.
    Ref<UiRect> fillRect;
    /// Optional knob; its anchors' x follow the value.
    Ref<UiRect> handleRect;
    Event<float> onValueChanged;
    /// Sets the value clamped to [minValue, maxValue]; raises onValueChanged on a change.
    void SetValue(float v);
    /// The value as 0..1 of the range (0 for an empty range).
    float normalizedValue() const;

    void OnEnabled() override;
    /// Keeps the fill and handle on the value, also when value was set directly.
    void OnLateTick() override;
    /// Places fill and handle for the current value.
    void UpdateVisuals();
};

/// A UI element as a test or a tool sees it on screen.
struct UiElement {
    std::string name;   // the scene object's name
    std::string text;   // its text, or for a control the text of its first label
    Rect rect;          // screen pixels, origin top left, y down
    bool interactable = false;  // a running control that a press at its middle reaches now
};

/// The engine's UI pass over pointer events (called by the frame loop).
class UiSystem {
public:
    /// True when the event belongs to the UI: a press on an interactable
    /// element, or any event of a press the UI took, until its release.
    static bool TakesPointer(const PointerEvent& e);
    /// Canvases that are not inside another canvas, in drawing order (sorting
    /// order, then the active scene before the persistent one, creation order).
    static std::vector<Canvas*> rootCanvases();
    /// Forgets a press in progress (a new run, a test).
    static void Reset();
    /// The part of the screen that a notch or a rounded corner hides, set
    /// from `--safe-area` on a desktop or by the platform on a phone;
    /// negative edges count as 0.
    static void SetSafeArea(ScreenInsets px);
    static ScreenInsets safeArea();
    /// One screen back: clicks the top-most running back button that a press
    /// at its middle would reach; false when none is shown.
    static bool Back();
    /// True when Back() would click a button now.
    static bool CanGoBack();
    /// The running, interactable control that a press at `p` (screen pixels)
    /// would reach now; null when none would.
    static UiControl* ControlAt(Vector2 p);
    /// Every element drawn now (active, with a visible graphic) and every
    /// running control, in drawing order.
    static std::vector<UiElement> VisibleElements();
};
