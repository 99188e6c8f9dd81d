// The safe area: what a SafeAreaRect holds keeps clear of the screen's edges
// that a notch or rounded corners hide, on every canvas scale, for drawing
// and for presses alike.

#include "tests/core/render/RenderFixture.h"

namespace {

class SafeArea : public RenderTest {
protected:
    void TearDown() override {
        // The insets are static state of UiSystem, so they would carry over into later tests if
        // they were not reset here.
        UiSystem::SetSafeArea({});
        RenderTest::TearDown();
    }
};

TEST_F(SafeArea, CornerElementsMoveInByTheInsetsAndBackdropsStayFull) {
    struct Case {
        int w, h;
        // In pixels, in the order left, top, right, bottom. They are not multiplied by the canvas
        // scale, but the badge's 20 units are: at 3840x2160 the corner starts at 180 + 20 * 2 =
        // 220.
        ScreenInsets insets;
        Rect corner;  // a 100x50 badge 20 units in from the top left, in pixels
        Rect farCorner;  // the same from the bottom right
    } cases[] = {
        {2340, 1080, {90, 0, 0, 0}, {110, 20, 100, 50}, {2220, 1010, 100, 50}},
        {2340, 1080, {90, 0, 90, 40}, {110, 20, 100, 50}, {2130, 970, 100, 50}},
        {3840, 2160, {180, 30, 0, 0}, {220, 70, 200, 100}, {3600, 2020, 200, 100}},  // two pixels a unit
        {1920, 1080, {0, 0, 0, 0}, {20, 20, 100, 50}, {1800, 1010, 100, 50}},
    };
    for (const Case& c : cases) {
        UiSystem::SetSafeArea(c.insets);
        Ref<UiRect> backdrop, corner, far;
        StartIn(c.w, c.h, [&] {
            SceneObject* cv = MakeCanvas();
            backdrop = MakeRect("Backdrop", cv->transform());
            backdrop->Stretch();
            UiRect* safe = MakeRect("Safe", cv->transform());
            safe->sceneObject()->Add<SafeAreaRect>();
            corner = MakeRect("Corner", safe->transform());
            corner->Place({0.f, 1.f}, {0.f, 1.f}, {20.f, -20.f}, {100.f, 50.f});
            far = MakeRect("Far", safe->transform());
            far->Place({1.f, 0.f}, {1.f, 0.f}, {-20.f, 20.f}, {100.f, 50.f});
        });
        const Rect b = backdrop->screenRect(), r = corner->screenRect(), f = far->screenRect();
        // The backdrop hangs directly under the canvas, beside the safe rectangle and not inside
        // it, so the insets must not narrow it.
        EXPECT_NEAR(b.x, 0.f, 0.01f) << c.w;
        EXPECT_NEAR(b.width, float(c.w), 0.01f) << c.w;
        EXPECT_NEAR(r.x, c.corner.x, 0.01f) << c.w << " left " << c.insets.left;
        EXPECT_NEAR(r.y, c.corner.y, 0.01f) << c.w << " top " << c.insets.top;
        EXPECT_NEAR(r.width, c.corner.width, 0.01f) << c.w;
        // Compares the far edges, which are what the right and bottom insets move: in the second
        // case 2340 - 90 - 20 = 2230, the same as 2130 + 100.
        EXPECT_NEAR(f.x + f.width, c.farCorner.x + c.farCorner.width, 0.01f) << c.w << " right " << c.insets.right;
        EXPECT_NEAR(f.y + f.height, c.farCorner.y + c.farCorner.height, 0.01f) << c.w << " bottom " << c.insets.bottom;
    }
}

TEST_F(SafeArea, APressFindsAButtonWhereItIsDrawnAndNegativeEdgesCountAsNone) {
    // A negative edge is stored as 0, so the result equals default insets.
    UiSystem::SetSafeArea({-5, 0, 0, 0});
    EXPECT_EQ(UiSystem::safeArea(), ScreenInsets{});
    UiSystem::SetSafeArea({90, 0, 0, 0});
    int clicks = 0;
    StartIn(2340, 1080, [&] {
        SceneObject* cv = MakeCanvas();
        UiRect* safe = MakeRect("Safe", cv->transform());
        safe->sceneObject()->Add<SafeAreaRect>();
        UiRect* b = MakeRect("Button", safe->transform());
        // Sits flush with the safe rectangle's top left corner. At canvas scale 1 that is x 90 to
        // 170 and y 0 to 80 on the screen, so 40 falls left of the button and 130 is its middle.
        b->Place({0.f, 1.f}, {0.f, 1.f}, {0.f, 0.f}, {80.f, 80.f});
        b->sceneObject()->Add<Image>();
        b->sceneObject()->Add<Button>()->onClick.AddListener([&clicks] { ++clicks; });
    });
    // Down and up are queued together and handled by the one frame that follows, so the click
    // count can be read as soon as this returns.
    auto press = [&](float x, float y) {
        engine.PushPointer({PointerEvent::Type::Down, PointerDevice::Touch, {x, y}});
        engine.PushPointer({PointerEvent::Type::Up, PointerDevice::Touch, {x, y}});
        Frames(1);
    };
    press(40.f, 40.f);  // under the notch: nothing there
    EXPECT_EQ(clicks, 0);
    press(130.f, 40.f);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
