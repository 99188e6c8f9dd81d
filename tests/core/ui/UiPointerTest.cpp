#include <memory>
#include <optional>

#include "core/input/Input.h"
#include "tests/core/render/RenderFixture.h"

namespace {

constexpr const char* kMouseOnly = R"({"name": "T", "maps": [{"name": "Mouse",
  "actions": [{"name": "Down", "type": "Button"}],
  "bindings": [{"path": "<Mouse>/leftButton", "interactions": "Press", "action": "Down"}]}]})";

// A 1920x1080 screen (canvas scale 1): a button at the centre, a toggle, a
// slider, a button hidden under a panel and one that is not interactable.
class UiPointerTest : public RenderTest {
protected:
    void SetUp() override {
        StartIn(1920, 1080, [this] {
            SceneObject* cv = MakeCanvas();
            button = AddButton(cv->transform(), "Play", {960.f, 540.f});
            disabled = AddButton(cv->transform(), "Off", {300.f, 900.f});
            disabled->interactable = false;
            hidden = AddButton(cv->transform(), "Hidden", {1600.f, 900.f});
            UiRect* cover = MakeRect("Cover", cv->transform());
            cover->Place({0.f, 0.f}, {0.5f, 0.5f}, {1600.f, 180.f}, {400.f, 300.f});  // y up: screen y 900
            cover->sceneObject()->Add<Image>();
            this->cover = cover->sceneObject();
            // A free caption drawn over the right half of the Play button.
            UiRect* caption = MakeRect("Caption", cv->transform());
            caption->Place({0.f, 1.f}, {0.f, 1.f}, {960.f, -490.f}, {200.f, 100.f});
            caption->sceneObject()->Add<Text>()->text = "x3";

            UiRect* t = MakeRect("Toggle", cv->transform());
            t->Place({0.f, 1.f}, {0.f, 1.f}, {0.f, 0.f}, {100.f, 100.f});  // screen 0..100, 0..100
            toggle = t->sceneObject()->Add<Toggle>();
            toggle->isOn = false;
            toggle->onValueChanged.AddListener([this](bool v) { toggleEvents.push_back(v); });

            UiRect* s = MakeRect("Slider", cv->transform());
            s->Place({0.f, 1.f}, {0.f, 1.f}, {1000.f, 0.f}, {400.f, 50.f});  // screen x 1000..1400, y 0..50
            slider = s->sceneObject()->Add<Slider>();
            slider->minValue = 10.f;
            slider->maxValue = 20.f;
            slider->value = 10.f;
            UiRect* fill = MakeRect("Fill", s->transform());
            fill->anchorMin = {0.f, 0.f};
            slider->fillRect = fill;
        });
    }
    Ref<Button> AddButton(Transform* canvas, const std::string& name, Vector2 screenCentre) {
        UiRect* rt = MakeRect(name, canvas);
        rt->Place({0.f, 1.f}, {0.5f, 0.5f}, {screenCentre.x, -screenCentre.y}, {200.f, 100.f});
        auto* b = rt->sceneObject()->Add<Button>();
        b->tintTarget = rt->sceneObject()->Add<Image>();
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        // A label on top: presses on it belong to the button below it.
        UiRect* label = MakeRect("Label", rt->transform());
        label->Stretch();
        label->sceneObject()->Add<Text>()->text = name;
        return b;
    }
    static PointerEvent Ev(PointerEvent::Type t, float x, float y) {
        return {t, PointerDevice::Mouse, {x, y}};
    }
    void Tap(float x, float y) {
        engine.PushPointer(Ev(PointerEvent::Type::Down, x, y));
        engine.PushPointer(Ev(PointerEvent::Type::Up, x, y));
        Frames(1);
    }

    Ref<Button> button, disabled, hidden;
    Ref<SceneObject> cover;
    Ref<Toggle> toggle;
    Ref<Slider> slider;
    std::vector<std::string> clicks;
    std::vector<bool> toggleEvents;
};

TEST_F(UiPointerTest, PressOnAButtonIsTakenAndClicksOnRelease) {
    using T = PointerEvent::Type;
    EXPECT_TRUE(UiSystem::TakesPointer(Ev(T::Down, 1010.f, 560.f)));  // under the caption
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(button->stateColor(), button->pressedColor);
    EXPECT_TRUE(UiSystem::TakesPointer(Ev(T::Move, 500.f, 500.f)));
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(UiSystem::TakesPointer(Ev(T::Up, 1050.f, 580.f)));
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
    EXPECT_FALSE(button->pressed());
}

// The finger that held the button is gone with the app: it comes back
// unpressed, clicks at no later lift, and the next tap clicks once.
TEST_F(UiPointerTest, AButtonHeldWhileTheAppGoesToTheBackgroundComesBackUnpressed) {
    engine.PushPointer(Ev(PointerEvent::Type::Down, 960.f, 540.f));
    Frames(1);
    ASSERT_TRUE(button->pressed());
    engine.PushAppEvent(AppEvent::Background);
    Frames(1);
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(button->stateColor(), button->normalColor);
    engine.PushAppEvent(AppEvent::Foreground);
    Frames(1);
    engine.PushPointer(Ev(PointerEvent::Type::Up, 960.f, 540.f));
    Frames(1);
    EXPECT_TRUE(clicks.empty());
    Tap(960.f, 540.f);
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
}

TEST_F(UiPointerTest, ReleaseOutsideTheButtonIsTakenButDoesNotClick) {
    using T = PointerEvent::Type;
    ASSERT_TRUE(UiSystem::TakesPointer(Ev(T::Down, 960.f, 540.f)));
    EXPECT_TRUE(UiSystem::TakesPointer(Ev(T::Up, 1200.f, 540.f)));
    EXPECT_TRUE(clicks.empty());
    // The next release without a press is the game's again.
    EXPECT_FALSE(UiSystem::TakesPointer(Ev(T::Up, 960.f, 540.f)));
}

TEST_F(UiPointerTest, PressesThatNoInteractableElementOwnsAreNotTaken) {
    using T = PointerEvent::Type;
    struct Case {
        const char* what;
        Vector2 at;
    };
    const Case cases[] = {
        {"empty screen", {100.f, 600.f}},
        {"not interactable", {300.f, 900.f}},
        {"under a panel", {1600.f, 900.f}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(UiSystem::TakesPointer(Ev(T::Down, c.at.x, c.at.y))) << c.what;
        EXPECT_FALSE(UiSystem::TakesPointer(Ev(T::Up, c.at.x, c.at.y))) << c.what;
    }
    EXPECT_TRUE(clicks.empty());
    cover->SetActive(false);
    Tap(1600.f, 900.f);
    EXPECT_EQ(clicks, std::vector<std::string>{"Hidden"});
}

TEST_F(UiPointerTest, ThroughTheFrameLoopUiPressesNeverReachTheInputActions) {
    auto asset = ActionSet::FromJson(kMouseOnly);
    asset->Enable();
    int gameDowns = 0;
    asset->FindActionMap("Mouse").FindAction("Down").AddStarted([&](ActionContext&) { ++gameDowns; });

    Tap(960.f, 540.f);
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
    EXPECT_EQ(gameDowns, 0);
    Tap(100.f, 600.f);
    EXPECT_EQ(gameDowns, 1);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UiPointerTest, AModalBackdropTakesEveryPressItCoversAndClicksNothing) {
    auto asset = ActionSet::FromJson(kMouseOnly);
    asset->Enable();
    int gameDowns = 0;
    asset->FindActionMap("Mouse").FindAction("Down").AddStarted([&](ActionContext&) { ++gameDowns; });
    // A full-screen backdrop over everything, with one button of its own on top.
    Ref<Button> ok;
    Ref<Image> backdrop;
    Ref<SceneObject> modal;
    {
        SceneObject* canvas = Scenes::activeScene()->Find("Canvas");
        ASSERT_NE(canvas, nullptr);
        UiRect* root = MakeRect("Modal", canvas->transform());
        root->Stretch();
        modal = root->sceneObject();
        UiRect* dim = MakeRect("Dim", root->transform());
        dim->Stretch();
        backdrop = dim->sceneObject()->Add<Image>();
        backdrop->takesPresses = false;  // as a dimming layer is made
        backdrop->blocksPresses = true;
        ok = AddButton(root->transform(), "Ok", {960.f, 300.f});
    }
    // Tools that list the screen see the button beneath as out of reach.
    for (const UiElement& e : UiSystem::VisibleElements())
        if (e.name == "Play" || e.name == "Ok") {
            EXPECT_EQ(e.interactable, e.name == "Ok") << e.name;
        }
    Tap(960.f, 540.f);   // the Play button beneath
    Tap(100.f, 600.f);   // empty screen beneath: no shot either
    Tap(960.f, 300.f);   // the modal's own button still works
    EXPECT_EQ(clicks, std::vector<std::string>{"Ok"});
    EXPECT_EQ(gameDowns, 0);

    modal->SetActive(false);
    Tap(960.f, 540.f);
    Tap(100.f, 600.f);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Ok", "Play"}));
    EXPECT_EQ(gameDowns, 1);
}

TEST_F(UiPointerTest, ToggleFlipsOnEachTapAndShowsItsGraphic) {
    Ref<SceneObject> check = SceneObject::Create("Check");
    toggle->graphic = check;
    Tap(50.f, 50.f);
    EXPECT_TRUE(toggle->isOn);
    EXPECT_TRUE(check->isActive());
    Tap(50.f, 50.f);
    EXPECT_FALSE(toggle->isOn);
    EXPECT_FALSE(check->isActive());
    EXPECT_EQ(toggleEvents, (std::vector<bool>{true, false}));
    // Set directly by the game: the graphic follows by the end of the frame, silently.
    toggle->isOn = true;
    Frames(1);
    EXPECT_TRUE(check->isActive());
    EXPECT_EQ(toggleEvents.size(), 2u);
}

TEST_F(UiPointerTest, SliderFollowsTheDragAndClampsToItsRange) {
    using T = PointerEvent::Type;
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    EXPECT_TRUE(UiSystem::TakesPointer(Ev(T::Down, 1100.f, 25.f)));
    EXPECT_FLOAT_EQ(slider->value, 12.5f);
    EXPECT_TRUE(UiSystem::TakesPointer(Ev(T::Move, 2000.f, 400.f)));  // dragged past the end
    EXPECT_FLOAT_EQ(slider->value, 20.f);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 1.f);
    EXPECT_TRUE(UiSystem::TakesPointer(Ev(T::Up, 2000.f, 400.f)));
    EXPECT_EQ(values, (std::vector<float>{12.5f, 20.f}));
    slider->SetValue(-5.f);
    EXPECT_FLOAT_EQ(slider->value, 10.f);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.f);
}

}  // namespace

// What `--ui` lists: drawn elements with their screen rectangles and labels,
// nothing of an inactive panel.
TEST_F(UiPointerTest, VisibleElementsListWhatIsDrawnWithItsPlaceAndLabel) {
    cover->SetActive(false);
    Frames(1);
    auto find = [](const std::string& name) -> std::optional<UiElement> {
        for (const UiElement& e : UiSystem::VisibleElements())
            if (e.name == name) return e;
        return std::nullopt;
    };
    const auto play = find("Play");
    ASSERT_TRUE(play);
    EXPECT_EQ(play->text, "Play");
    EXPECT_TRUE(play->interactable);
    EXPECT_FLOAT_EQ(play->rect.x, 860.f);
    EXPECT_FLOAT_EQ(play->rect.y, 490.f);
    EXPECT_FLOAT_EQ(play->rect.width, 200.f);
    ASSERT_TRUE(find("Off"));
    EXPECT_FALSE(find("Off")->interactable);
    EXPECT_FALSE(find("Cover"));
    button->sceneObject()->SetActive(false);
    EXPECT_FALSE(find("Play"));
}
