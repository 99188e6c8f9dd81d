/*
 * Feeds pointer events straight to the input layer, with no engine or scene, and checks which of
 * them reach the listeners. GameInput sits on MouseInput, which has one action map for the mouse
 * and one for touch; listeners get a press and a release, and the position is read separately.
 * Nothing is heard until Enable is called, and the platform decides which devices count. The last
 * two tests look at MouseInput itself: its JSON description and the swapping of its callbacks.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/platform/Application.h"
#include "core/input/Input.h"
#include "shooting/GameInput.h"

namespace {

class GameInputTest : public ::testing::Test {
protected:
    // The platform is global and outlives the fixture, so it is put back for the tests that
    // follow.
    void TearDown() override { Application::SetPlatform(Platform::Other); }
    static void Send(PointerEvent::Type type, PointerDevice device, Vector2 at) {
        Input::Deliver({type, device, at});
    }
};

// A phone hears only touch; a window (a desktop, a browser on a phone)
// hears either, the position following the device that pressed.
TEST_F(GameInputTest, EachPlatformHearsItsPointers) {
    struct Case {
        Platform platform;
        std::vector<PointerDevice> heard;
        std::vector<PointerDevice> ignored;
    };
    for (const Case& c : {Case{Platform::Android, {PointerDevice::Touch}, {PointerDevice::Mouse}},
                          Case{Platform::IOS, {PointerDevice::Touch}, {PointerDevice::Mouse}},
                          Case{Platform::Other, {PointerDevice::Mouse, PointerDevice::Touch}, {}}}) {
        // Set before the GameInput is built, so that the object sees this case's platform from its
        // construction on.
        Application::SetPlatform(c.platform);
        GameInput input;
        std::vector<std::string> calls;
        input.AddListener([&] { calls.push_back("press"); }, [&] { calls.push_back("release"); });
        input.Enable();
        // Both maps are on even where a device is ignored, so a phone's deafness to the mouse does
        // not come from a disabled map.
        EXPECT_TRUE(input.mouse().Mouse().enabled());
        EXPECT_TRUE(input.mouse().Touch().enabled());

        for (PointerDevice ignored : c.ignored) {
            Send(PointerEvent::Type::Down, ignored, {10.f, 20.f});
            Send(PointerEvent::Type::Up, ignored, {10.f, 20.f});
        }
        EXPECT_TRUE(calls.empty());

        // The second device presses 100 further right, so its expected position (420 after the
        // move, against 320 for the first) cannot be met by a value left over from the first.
        float x = 300.f;
        for (PointerDevice heard : c.heard) {
            calls.clear();
            Send(PointerEvent::Type::Down, heard, {x, 400.f});
            Send(PointerEvent::Type::Move, heard, {x + 20.f, 410.f});
            EXPECT_EQ(input.MousePosition(), Vector2(x + 20.f, 410.f));
            Send(PointerEvent::Type::Up, heard, {x + 20.f, 410.f});
            EXPECT_EQ(calls, (std::vector<std::string>{"press", "release"}));
            x += 100.f;
        }
    }
}

TEST_F(GameInputTest, ListenersRunInTheOrderAddedAndOnlyWhileEnabled) {
    GameInput input;
    std::vector<int> calls;
    Send(PointerEvent::Type::Down, PointerDevice::Mouse, {1.f, 1.f});  // no listener, not enabled
    Send(PointerEvent::Type::Up, PointerDevice::Mouse, {1.f, 1.f});
    input.AddListener([&] { calls.push_back(1); }, [&] { calls.push_back(-1); });
    input.AddListener([&] { calls.push_back(2); }, [&] { calls.push_back(-2); });

    Send(PointerEvent::Type::Down, PointerDevice::Mouse, {1.f, 1.f});
    Send(PointerEvent::Type::Up, PointerDevice::Mouse, {1.f, 1.f});
    EXPECT_TRUE(calls.empty());

    input.Enable();
    Send(PointerEvent::Type::Down, PointerDevice::Mouse, {1.f, 1.f});
    Send(PointerEvent::Type::Up, PointerDevice::Mouse, {1.f, 1.f});
    // Both press handlers run before either release handler, and releases keep the order of adding
    // too; they are not run in reverse.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, -1, -2}));

    input.Disable();
    Send(PointerEvent::Type::Down, PointerDevice::Mouse, {1.f, 1.f});
    Send(PointerEvent::Type::Up, PointerDevice::Mouse, {1.f, 1.f});
    EXPECT_EQ(calls.size(), 4u);
}

TEST(MouseInputDescription, HoldsBothMapsWithFreshIdsAndTheButtonBoundTwice) {
    const auto d = nlohmann::json::parse(MouseInput::DescriptionJson());
    EXPECT_EQ(d["name"], "MouseInput");
    EXPECT_TRUE(d["controlSchemes"].empty());
    std::set<std::string> ids;
    size_t idCount = 0;
    // Collects each id in a set and counts it as well; a repeated id would leave the set smaller
    // than the count.
    auto noteId = [&](const nlohmann::json& j) {
        ids.insert(j["id"].get<std::string>());
        ++idCount;
    };
    const std::vector<std::pair<std::string, std::string>> devices = {{"Mouse", "<Mouse>/leftButton"},
                                                                      {"Touch", "<Touchscreen>/press"}};
    // Stops the test here if a map is missing, because the loop below indexes both maps by
    // position.
    ASSERT_EQ(d["maps"].size(), 2u);
    for (size_t m = 0; m < 2; ++m) {
        const auto& map = d["maps"][m];
        EXPECT_EQ(map["name"], devices[m].first);
        noteId(map);
        for (const auto& a : map["actions"]) noteId(a);
        for (const auto& b : map["bindings"]) noteId(b);
        const auto& b = map["bindings"];
        ASSERT_EQ(b.size(), 3u);
        EXPECT_EQ(b[0]["path"], devices[m].second);
        EXPECT_EQ(b[0]["interactions"], "Press");
        EXPECT_EQ(b[0]["action"], "Down");
        // Down and Up share one path and differ in the interaction, so a single button drives two
        // actions.
        EXPECT_EQ(b[1]["path"], devices[m].second);
        EXPECT_EQ(b[1]["interactions"], "Press(behavior=1)");
        EXPECT_EQ(b[1]["action"], "Up");
        EXPECT_EQ(b[2]["action"], "Position");
        EXPECT_EQ(map["actions"][2]["expectedControlType"], "Vector2");
    }
    EXPECT_EQ(ids.size(), idCount);  // every map, action and binding has its own id
    // Each of the two maps contributes its own id, three actions and three bindings: 2 * (1 + 3 +
    // 3) = 14.
    EXPECT_EQ(idCount, 14u);
}

TEST(MouseInputCallbacks, SetCallbacksMovesTheHandlersToTheNewListener) {
    struct Listener : MouseInput::IMouseActions {
        int downs = 0;
        void OnDown(ActionContext&) override { ++downs; }
        void OnUp(ActionContext&) override {}
        void OnPosition(ActionContext&) override {}
    };
    MouseInput input;
    Listener first, second;
    input.Mouse().SetCallbacks(&first);
    // The second call must take the first listener off as well as add the new one; otherwise both
    // would count the same press.
    input.Mouse().SetCallbacks(&second);
    input.Enable();
    Input::Deliver({PointerEvent::Type::Down, PointerDevice::Mouse, {5.f, 5.f}});
    Input::Deliver({PointerEvent::Type::Up, PointerDevice::Mouse, {5.f, 5.f}});
    EXPECT_EQ(first.downs, 0);
    EXPECT_EQ(second.downs, 3);  // started and performed on down, canceled on up
    // Null detaches the current listener and attaches none, so the press that follows leaves the
    // count at 3.
    input.Mouse().SetCallbacks(nullptr);
    Input::Deliver({PointerEvent::Type::Down, PointerDevice::Mouse, {5.f, 5.f}});
    EXPECT_EQ(second.downs, 3);
}

}  // namespace
