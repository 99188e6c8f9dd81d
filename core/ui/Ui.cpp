#include "core/ui/Ui.h"

#include <algorithm>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "core/Engine.h"
#include "core/EngineInternal.h"

namespace {

// Maps a node's own units to canvas units (y up, origin at the canvas's lower
// left): canvas = origin + scale * local. `rect` is the node's rectangle in
// its own units.
struct Placement {
    Vector2 origin{0.f, 0.f};
    Vector2 scale{1.f, 1.f};
    Rect rect;  // x, y: lower left corner
};

Canvas* enclosingRootCanvas(const SceneObject* go) {
    Canvas* found = nullptr;
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (Canvas* c = t->sceneObject()->Find<Canvas>()) found = c;
    return found;
}

Placement canvasPlacement(const Canvas* canvas) {
    Placement p;
    const Vector2 size = canvas ? canvas->size()
                                : Vector2{float(Screen::width()), float(Screen::height())};
    p.rect = {0.f, 0.f, size.x, size.y};
    return p;
}

ScreenInsets& safeAreaStore() {
    static ScreenInsets insets;
    return insets;
}

// The parent's rectangle less the safe area's edges (pixels to the node's units).
Placement insetBySafeArea(const Canvas* canvas, Placement p) {
    const float k = canvas ? canvas->scaleFactor() : 1.f;
    const ScreenInsets& s = safeAreaStore();
    const float sx = std::max(1e-6f, std::abs(p.scale.x) * k), sy = std::max(1e-6f, std::abs(p.scale.y) * k);
    const float left = s.left / sx, right = s.right / sx, top = s.top / sy, bottom = s.bottom / sy;
    p.rect = {p.rect.x + left, p.rect.y + bottom, std::max(0.f, p.rect.width - left - right),
              std::max(0.f, p.rect.height - top - bottom)};
    return p;
}

// A node's rectangle within its own parent's placement.
Placement placeIn(const SceneObject* go, const UiRect& rt, const Placement& up) {
    const Rect& P = up.rect;
    const Vector2 aMin{P.x + rt.anchorMin.x * P.width, P.y + rt.anchorMin.y * P.height};
    const Vector2 aMax{P.x + rt.anchorMax.x * P.width, P.y + rt.anchorMax.y * P.height};
    const Vector2 size = (aMax - aMin) + rt.sizeDelta;
    const Vector3 local = go->transform()->localPosition();
    const Vector2 pivotPos{aMin.x + (aMax.x - aMin.x) * rt.pivot.x + rt.anchoredPosition.x + local.x,
                           aMin.y + (aMax.y - aMin.y) * rt.pivot.y + rt.anchoredPosition.y + local.y};
    const Vector3 s = go->transform()->localScale();

    Placement p;
    p.origin = {up.origin.x + up.scale.x * pivotPos.x, up.origin.y + up.scale.y * pivotPos.y};
    p.scale = {up.scale.x * s.x, up.scale.y * s.y};
    p.rect = {-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
    return p;
}

// The component of exactly that final class, found without dynamic_cast:
// every element drawn walks its ancestors each frame, and a failed
// dynamic_cast walks the class tree comparing names.
template <class T> const T* OwnComponent(const SceneObject* go) {
    static_assert(std::is_final_v<T>, "a class with subclasses needs dynamic_cast");
    for (const auto& c : go->components()) {
        const Component& component = *c;
        if (typeid(component) == typeid(T)) return static_cast<const T*>(&component);
    }
    return nullptr;
}

// The node's placement, and the root canvas above it (null: none). Every
// element drawn asks this each frame: one walk up to the top finds the root
// canvas (the outermost one), then the rectangles are placed on the way back
// down from it (from the top when there is none). Each node is looked at once.
Placement placementOf(const SceneObject* go, const Canvas** rootOut) {
    std::vector<const SceneObject*> chain;  // from go up
    chain.reserve(16);
    const Canvas* root = nullptr;
    size_t base = 0;
    for (const Transform* t = go->transform(); t; t = t->parent()) {
        chain.push_back(t->sceneObject());
        if (const Canvas* c = OwnComponent<Canvas>(t->sceneObject())) {
            root = c;
            base = chain.size() - 1;
        }
    }
    if (!root) base = chain.size() - 1;
    *rootOut = root;
    Placement p = canvasPlacement(root);
    for (size_t i = base; i-- > 0;) {
        const SceneObject* node = chain[i];
        if (OwnComponent<SafeAreaRect>(node))
            p = insetBySafeArea(root, p);
        else if (const UiRect* rt = OwnComponent<UiRect>(node))
            p = placeIn(node, *rt, p);
        // A plain object passes its parent's rectangle on.
    }
    return p;
}

// --- the press the UI holds ----------------------------------------------

struct PointerState {
    bool taken = false;  // a press was taken; its moves and release are too
    Ref<UiControl> target;
};
PointerState& pointerState() {
    static PointerState state;
    return state;
}

template <class F>
void forEachActive(SceneObject* go, F&& f) {
    if (!go->isActive()) return;
    f(go);
    for (Transform* child : go->transform()->children()) forEachActive(child->sceneObject(), f);
}

bool isRaycastTarget(const SceneObject* go) {
    for (const auto& c : go->components()) {
        // Texts never hide what lies below them; a label of a button is
        // reached through the button's own rectangle.
        if (auto* g = dynamic_cast<Image*>(c.get()); g && g->enabled() && (g->takesPresses || g->blocksPresses))
            return true;
        if (auto* s = dynamic_cast<UiControl*>(c.get()); s && s->enabled()) return true;
    }
    return false;
}

// The top-most element that presses can hit under a point.
SceneObject* topAt(Vector2 p) {
    SceneObject* top = nullptr;
    for (Canvas* canvas : UiSystem::rootCanvases()) {
        forEachActive(canvas->sceneObject(), [&](SceneObject* go) {
            if (!go->Find<UiRect>() || !isRaycastTarget(go)) return;
            const Rect r = go->Find<UiRect>()->screenRect();
            if (r.Contains(p)) top = go;
        });
    }
    return top;
}

// The interactable element that the top-most element belongs to: a panel
// drawn over a button hides it from presses.
UiControl* selectableOf(SceneObject* top) {
    for (const Transform* t = top->transform(); t; t = t->parent()) {
        for (UiControl* s : t->sceneObject()->FindAll<UiControl>())
            if (s->enabled()) return s->interactable ? s : nullptr;
    }
    return nullptr;
}

bool blocksPresses(const SceneObject* go) {
    for (const Image* image : go->FindAll<Image>())
        if (image->enabled() && image->blocksPresses) return true;
    return false;
}

void dragSlider(Slider* slider, Vector2 p) {
    const Rect r = slider->Find<UiRect>()->screenRect();
    const float t = r.width > 0.f ? math::Clamp01((p.x - r.x) / r.width) : 0.f;
    slider->SetValue(math::Lerp(slider->minValue, slider->maxValue, t));
}

bool stillHit(UiControl* s, Vector2 p) {
    if (!s || !s->isRunning() || !s->interactable) return false;
    return s->Find<UiRect>()->screenRect().Contains(p);
}

}  // namespace

// --- UiRect -------------------------------------------------------

void UiRect::Place(Vector2 anchor, Vector2 pivotAt, Vector2 position, Vector2 size) {
    anchorMin = anchor;
    anchorMax = anchor;
    pivot = pivotAt;
    anchoredPosition = position;
    sizeDelta = size;
}

void UiRect::Stretch(float margin) {
    anchorMin = {0.f, 0.f};
    anchorMax = {1.f, 1.f};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {0.f, 0.f};
    sizeDelta = {-2.f * margin, -2.f * margin};
}

Rect UiRect::screenRect() const {
    const Canvas* canvas = nullptr;
    const Placement p = placementOf(sceneObject(), &canvas);
    const float k = canvas ? canvas->scaleFactor() : 1.f;
    const float H = float(Screen::height());
    const float x0 = (p.origin.x + p.scale.x * p.rect.x) * k;
    const float x1 = (p.origin.x + p.scale.x * (p.rect.x + p.rect.width)) * k;
    const float y0 = H - (p.origin.y + p.scale.y * p.rect.y) * k;
    const float y1 = H - (p.origin.y + p.scale.y * (p.rect.y + p.rect.height)) * k;
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

// --- Canvas --------------------------------------------------------------

float Canvas::scaleFactor() const {
    const float rx = referenceResolution.x > 0.f ? float(Screen::width()) / referenceResolution.x : 1.f;
    const float ry = referenceResolution.y > 0.f ? float(Screen::height()) / referenceResolution.y : 1.f;
    return std::max(1e-6f, std::min(rx, ry));
}

Vector2 Canvas::size() const {
    const float k = scaleFactor();
    return {float(Screen::width()) / k, float(Screen::height()) / k};
}

// --- controls ---------------------------------------------------------

Color UiControl::stateColor() const {
    if (!interactable) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

void Toggle::SetIsOn(bool value) {
    const bool changed = value != isOn;
    isOn = value;
    if (SceneObject* g = graphic.get(); g && g->isActive() != isOn) g->SetActive(isOn);
    if (changed) onValueChanged.Invoke(isOn);
}

void Toggle::OnLateTick() {
    if (SceneObject* g = graphic.get(); g && g->isActive() != isOn) g->SetActive(isOn);
}

void Slider::SetValue(float v) {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    const float clamped = math::Clamp(v, lo, hi);
    const bool changed = clamped != value;
    value = clamped;
    UpdateVisuals();
    if (changed) onValueChanged.Invoke(value);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.f;
    return math::Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::OnEnabled() { UpdateVisuals(); }
void Slider::OnLateTick() { UpdateVisuals(); }

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    if (UiRect* fill = fillRect.get()) fill->anchorMax.x = t;
    if (UiRect* handle = handleRect.get()) {
        handle->anchorMin.x = t;
        handle->anchorMax.x = t;
    }
}

// --- UiSystem ------------------------------------------------------------

std::vector<Canvas*> UiSystem::rootCanvases() {
    std::vector<Canvas*> out;
    if (!Engine::exists()) return out;
    for (Scene* scene : Engine::current().liveScenes()) {
        for (const auto& go : EngineAccess::objects(scene)) {
            Canvas* c = go->Find<Canvas>();
            if (!c || !c->isRunning()) continue;
            if (enclosingRootCanvas(go.get()) == c) out.push_back(c);
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->drawOrder < b->drawOrder; });
    return out;
}

namespace {
bool HasVisibleGraphic(const SceneObject* go) {
    for (const auto& c : go->components())
        if (auto* g = dynamic_cast<UiGraphic*>(c.get()); g && g->isRunning() && g->color.a > 0.f) {
            auto* t = dynamic_cast<Text*>(g);
            if (!t || !t->text.empty()) return true;
        }
    return false;
}

// Whether a press at the middle of the control reaches it: a panel or a
// modal backdrop drawn over it keeps it from presses.
bool ReachedAtCentre(UiControl* control, const Rect& r) {
    SceneObject* top = topAt({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    return top && selectableOf(top) == control;
}

std::string LabelOf(SceneObject* go, bool searchChildren) {
    if (auto* t = go->Find<Text>(); t && t->isRunning()) return t->text;
    if (!searchChildren) return {};
    if (auto* t = go->FindInChildren<Text>()) return t->text;
    return {};
}
}  // namespace

std::vector<UiElement> UiSystem::VisibleElements() {
    std::vector<UiElement> out;
    for (Canvas* canvas : rootCanvases()) {
        forEachActive(canvas->sceneObject(), [&](SceneObject* go) {
            const UiRect* rect = go->Find<UiRect>();
            if (!rect) return;
            UiControl* control = go->Find<UiControl>();
            const bool running = control && control->isRunning();
            if (!running && !HasVisibleGraphic(go)) return;
            const Rect r = rect->screenRect();
            out.push_back({go->name, LabelOf(go, running), r, running && control->interactable && ReachedAtCentre(control, r)});
        });
    }
    return out;
}

namespace {
// The top-most running back button that a press at its middle would reach.
Button* BackButton() {
    Button* top = nullptr;
    for (Canvas* canvas : UiSystem::rootCanvases()) {
        forEachActive(canvas->sceneObject(), [&](SceneObject* go) {
            Button* b = go->Find<Button>();
            const UiRect* rect = go->Find<UiRect>();
            if (b && b->back && rect && b->isRunning() && b->interactable && ReachedAtCentre(b, rect->screenRect()))
                top = b;
        });
    }
    return top;
}
}  // namespace

bool UiSystem::Back() {
    Button* top = BackButton();
    if (!top) return false;
    Reset();  // a press in progress is not also a click
    top->onClick.Invoke();
    return true;
}

bool UiSystem::CanGoBack() { return BackButton() != nullptr; }

UiControl* UiSystem::ControlAt(Vector2 p) {
    SceneObject* top = topAt(p);
    UiControl* control = top ? selectableOf(top) : nullptr;
    return control && control->isRunning() ? control : nullptr;
}

void UiSystem::SetSafeArea(ScreenInsets px) {
    safeAreaStore() = {std::max(0.f, px.left), std::max(0.f, px.top), std::max(0.f, px.right),
                       std::max(0.f, px.bottom)};
}
ScreenInsets UiSystem::safeArea() { return safeAreaStore(); }

void UiSystem::Reset() {
    PointerState& st = pointerState();
    if (UiControl* s = st.target.get()) s->pressed_ = false;
    st = {};
}

bool UiSystem::TakesPointer(const PointerEvent& e) {
    PointerState& st = pointerState();
    using T = PointerEvent::Type;
    if (e.type == T::Down) {
        Reset();  // a press without a release before it (a lost window focus)
        SceneObject* top = topAt(e.position);
        UiControl* s = top ? selectableOf(top) : nullptr;
        if (!s) {
            // A modal backdrop keeps the press, its moves and its release.
            st.taken = top && blocksPresses(top);
            return st.taken;
        }
        st.taken = true;
        st.target = s;
        s->pressed_ = true;
        if (auto* slider = dynamic_cast<Slider*>(s)) dragSlider(slider, e.position);
        return true;
    }
    if (!st.taken) return false;
    UiControl* s = st.target.get();
    if (e.type == T::Move) {
        if (auto* slider = dynamic_cast<Slider*>(s); slider && slider->isRunning() && slider->interactable)
            dragSlider(slider, e.position);
        return true;
    }
    // Up: the end of the press the UI took. Clear the state before the click
    // actions run: they may load a scene or destroy the element.
    const bool click = stillHit(s, e.position);
    Reset();
    if (!click) return true;
    if (auto* button = dynamic_cast<Button*>(s)) button->onClick.Invoke();
    else if (auto* toggle = dynamic_cast<Toggle*>(s)) toggle->SetIsOn(!toggle->isOn);
    return true;
}
