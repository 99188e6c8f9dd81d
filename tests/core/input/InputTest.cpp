// The input-actions service fed with pointer events directly.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/input/Input.h"
#include "core/objects/Scene.h"

namespace {
// The shape of the game's own description: two maps, each binding one
// button twice (press and release) and the position.
const char* kDescription = R"json({
  "name": "MouseInput",
  "maps": [
    {"name": "Mouse", "id": "m1", "actions": [
        {"name": "Down", "type": "Button", "id": "a1", "expectedControlType": "Button", "processors": "", "interactions": ""},
        {"name": "Up", "type": "Button", "id": "a2", "expectedControlType": "Button", "processors": "", "interactions": ""},
        {"name": "Position", "type": "Value", "id": "a3", "expectedControlType": "Vector2", "processors": "", "interactions": ""}],
     "bindings": [
        {"name": "", "id": "b1", "path": "<Mouse>/leftButton", "interactions": "Press", "processors": "", "groups": "", "action": "Down", "isComposite": false, "isPartOfComposite": false},
        {"name": "", "id": "b2", "path": "<Mouse>/leftButton", "interactions": "Press(behavior=1)", "processors": "", "groups": "", "action": "Up", "isComposite": false, "isPartOfComposite": false},
        {"name": "", "id": "b3", "path": "<Mouse>/position", "interactions": "", "processors": "", "groups": "", "action": "Position", "isComposite": false, "isPartOfComposite": false}]},
    {"name": "Touch", "id": "m2", "actions": [
        {"name": "Down", "type": "Button", "id": "a4", "expectedControlType": "Button"},
        {"name": "Up", "type": "Button", "id": "a5", "expectedControlType": "Button"},
        {"name": "Position", "type": "Value", "id": "a6", "expectedControlType": "Vector2"}],
     "bindings": [
        {"id": "b4", "path": "<Touchscreen>/press", "interactions": "Press", "action": "Down"},
        {"id": "b5", "path": "<Touchscreen>/press", "interactions": "Press(behavior=1)", "action": "Up"},
        {"id": "b6", "path": "<Touchscreen>/position", "interactions": "", "action": "Position"}]}
  ],
  "controlSchemes": []
})json";

// The default position serves tests that don't look at where the pointer is.
PointerEvent Event(PointerEvent::Type type, PointerDevice device, float x = 10.f, float y = 20.f) {
    return {type, device, {x, y}};
}

// Notes every notification of the Down and Up actions of one map.
struct Listener {
    std::vector<std::string> heard;
    // The handlers keep a pointer to this listener, so it must stay in place and outlive the last
    // delivery to the map. All notifications land in one list, so a test checks their order across
    // both actions and not just their number.
    void Watch(ActionMap& map) {
        for (const char* name : {"Down", "Up"}) {
            Action& a = map.FindAction(name);
            const std::string n = name;
            a.AddStarted([this, n](ActionContext&) { heard.push_back(n + ".started"); });
            a.AddPerformed([this, n](ActionContext&) { heard.push_back(n + ".performed"); });
            a.AddCanceled([this, n](ActionContext&) { heard.push_back(n + ".canceled"); });
        }
    }
};
using Heard = std::vector<std::string>;
}  // namespace

TEST(InputActions, LoadsTheDescription) {
    auto asset = ActionSet::FromJson(kDescription);
    EXPECT_EQ(asset->name(), "MouseInput");
    // Both maps have a Position action, so the id tells them apart: a6 is Touch's, while a3 would
    // be Mouse's.
    Action& pos = asset->FindActionMap("Touch").FindAction("Position");
    EXPECT_EQ(pos.type(), "Value");
    EXPECT_EQ(pos.expectedControlType(), "Vector2");
    EXPECT_EQ(pos.id(), "a6");
    EXPECT_EQ(pos.actionMap()->name(), "Touch");
    EXPECT_EQ(asset->actions().size(), 6u);
    EXPECT_TRUE(asset->Contains(pos));
    EXPECT_TRUE(asset->controlSchemes.empty());
    // A freshly loaded map is disabled, which is why Enable comes before a test expects to hear
    // anything.
    EXPECT_FALSE(asset->FindActionMap("Mouse").enabled());
}

TEST(InputActions, BothPressInteractionsRaiseTheirNotificationsOnceEach) {
    for (PointerDevice device : {PointerDevice::Mouse, PointerDevice::Touch}) {
        auto asset = ActionSet::FromJson(kDescription);
        asset->Enable();
        Listener l;
        l.Watch(asset->FindActionMap(device == PointerDevice::Mouse ? "Mouse" : "Touch"));

        Input::Deliver(Event(PointerEvent::Type::Down, device));
        // The same press reaches both bindings. Plain Press performs Down at once, while
        // Press(behavior=1) just starts Up and leaves it waiting for the release. Down is heard in
        // full before Up, matching the order of the bindings.
        EXPECT_EQ(l.heard, (Heard{"Down.started", "Down.performed", "Up.started"})) << int(device);
        l.heard.clear();
        Input::Deliver(Event(PointerEvent::Type::Move, device, 50.f, 60.f));
        EXPECT_TRUE(l.heard.empty());
        Input::Deliver(Event(PointerEvent::Type::Up, device));
        // The release ends both: Down has already been performed and is just canceled, while Up is
        // performed now and then canceled.
        EXPECT_EQ(l.heard, (Heard{"Down.canceled", "Up.performed", "Up.canceled"})) << int(device);
        l.heard.clear();
        Input::Deliver(Event(PointerEvent::Type::Up, device));  // no press to end
        EXPECT_TRUE(l.heard.empty());
    }
}

TEST(InputActions, DisabledMapsAndOtherDevicesStaySilent) {
    auto asset = ActionSet::FromJson(kDescription);
    Listener mouse, touch;
    mouse.Watch(asset->FindActionMap("Mouse"));
    touch.Watch(asset->FindActionMap("Touch"));

    Input::Deliver(Event(PointerEvent::Type::Down, PointerDevice::Mouse));
    Input::Deliver(Event(PointerEvent::Type::Up, PointerDevice::Mouse));
    EXPECT_TRUE(mouse.heard.empty());

    asset->FindActionMap("Touch").Enable();
    // Mouse events now have two reasons to go unheard: the Mouse map is still disabled, and the
    // enabled Touch map has no binding for the mouse.
    Input::Deliver(Event(PointerEvent::Type::Down, PointerDevice::Mouse));
    Input::Deliver(Event(PointerEvent::Type::Up, PointerDevice::Mouse));
    EXPECT_TRUE(mouse.heard.empty());
    EXPECT_TRUE(touch.heard.empty());

    // A press that began while disabled gives no release once enabled.
    Input::Deliver(Event(PointerEvent::Type::Down, PointerDevice::Touch));
    // The touch is still down here, so its release below arrives while no map is enabled.
    asset->Disable();
    Input::Deliver(Event(PointerEvent::Type::Up, PointerDevice::Touch));
    asset->Enable();
    // Drops what the Touch map heard of the press while it was enabled, so the list holds just
    // what comes after the second Enable.
    touch.heard.clear();
    Input::Deliver(Event(PointerEvent::Type::Down, PointerDevice::Mouse));
    // This release follows no touch press since Enable, and the mouse press just before it must
    // not count as one.
    Input::Deliver(Event(PointerEvent::Type::Up, PointerDevice::Touch));
    EXPECT_TRUE(touch.heard.empty());
    EXPECT_EQ(mouse.heard, (Heard{"Down.started", "Down.performed", "Up.started"}));
}

TEST(InputActions, PositionFollowsItsOwnDeviceAndIsReadInPressHandlers) {
    auto asset = ActionSet::FromJson(kDescription);
    asset->Enable();
    Action& mousePos = asset->FindActionMap("Mouse").FindAction("Position");
    Action& touchPos = asset->FindActionMap("Touch").FindAction("Position");
    Vector2 seen{};
    // The handler reads a different action from the one that called it. That works only if the
    // event's position is stored before the press is announced, even though the Position binding
    // comes last in the description; otherwise seen would miss (400, 600).
    asset->FindActionMap("Mouse").FindAction("Down").AddPerformed(
        [&](ActionContext&) { seen = mousePos.ReadVector(); });

    Input::Deliver(Event(PointerEvent::Type::Down, PointerDevice::Mouse, 400.f, 600.f));
    EXPECT_EQ(seen, Vector2(400.f, 600.f));
    Input::Deliver(Event(PointerEvent::Type::Move, PointerDevice::Touch, 7.f, 8.f));
    // The touch moved to (7, 8), yet the mouse keeps its own position.
    EXPECT_EQ(mousePos.ReadVector(), Vector2(400.f, 600.f));
    EXPECT_EQ(touchPos.ReadVector(), Vector2(7.f, 8.f));
    EXPECT_EQ(Input::lastPosition(PointerDevice::Touch), Vector2(7.f, 8.f));
}

TEST(InputActions, RemovedHandlersAreNotCalled) {
    auto asset = ActionSet::FromJson(kDescription);
    asset->Enable();
    Action& down = asset->FindActionMap("Mouse").FindAction("Down");
    int first = 0, second = 0;
    // Declared before the first handler, which captures it by reference, and filled in when the
    // second is added. It has its value by the time an event runs the handler.
    HandlerId secondId{};
    down.AddStarted([&](ActionContext&) {
        ++first;
        down.Remove(secondId);  // removed during the same delivery
    });
    // Added after the first, so the first gets its turn earlier and can remove this one while the
    // press is still being delivered.
    secondId = down.AddStarted([&](ActionContext&) { ++second; });
    Input::Deliver(Event(PointerEvent::Type::Down, PointerDevice::Mouse));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST(InputActions, AHandlerMayDestroyTheDescriptionItListensTo) {
    auto asset = ActionSet::FromJson(kDescription);
    asset->Enable();
    int calls = 0;
    // The set owns the action whose handler is running, so the reset destroys it in the middle of
    // a delivery. The count goes up first, because the handler's captures may go with the set.
    asset->FindActionMap("Mouse").FindAction("Down").AddStarted([&](ActionContext&) {
        ++calls;
        asset.reset();
    });
    Input::Deliver(Event(PointerEvent::Type::Down, PointerDevice::Mouse));
    Input::Deliver(Event(PointerEvent::Type::Up, PointerDevice::Mouse));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(asset, nullptr);
}

TEST(InputActions, MissingNamesAndBrokenDescriptionsFailWithAMessage) {
    auto asset = ActionSet::FromJson(kDescription);
    // Lookups throw instead of returning null, which is what lets the tests chain them without a
    // check.
    EXPECT_THROW(asset->FindActionMap("Keyboard"), std::runtime_error);
    EXPECT_THROW(asset->FindActionMap("Mouse").FindAction("Click"), std::runtime_error);

    struct Case {
        const char* json;
        const char* mentions;
    } cases[] = {
        {"{\"maps\": [", "malformed JSON"},
        {"[]", "must be an object"},
        {R"({"maps": [{"actions": []}]})", "missing \"name\""},
        {R"({"maps": [{"name": "M", "actions": [{"name": "A"}], "bindings": [{"path": "<Mouse>/position", "action": "B"}]}]})",
         "unknown action \"B\""},
        {R"({"maps": [{"name": "M", "actions": [{"name": 3}]}]})", "must be a string"},
    };
    for (const Case& c : cases) {
        try {
            ActionSet::FromJson(c.json);
            // Reached when the text was accepted. It records a failure without leaving the loop,
            // so the other cases still run.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

TEST(InputActions, TheEngineDeliversPointerEventsBetweenFrames) {
    Engine engine;
    Scenes::Register("InputEmpty", [] {});
    ASSERT_TRUE(engine.LoadFirstScene("InputEmpty"));
    auto asset = ActionSet::FromJson(kDescription);
    asset->Enable();
    Listener l;
    l.Watch(asset->FindActionMap("Mouse"));
    engine.PushPointer(Event(PointerEvent::Type::Down, PointerDevice::Mouse));
    // The push alone calls no handler; the event waits until the next Frame delivers it.
    EXPECT_TRUE(l.heard.empty());
    engine.Frame(1.f / 64.f);
    EXPECT_EQ(l.heard, (Heard{"Down.started", "Down.performed", "Up.started"}));
}
