/*
 * Checks that a canvas scales to fit the screen and that anchored rectangles land on the right
 * pixels. One parameterized test builds the same four rectangles for each screen shape, reads them
 * back as screen rectangles and compares them with positions worked out by hand. Layout is given
 * in canvas units with y up, while the results are in pixels with y down from the top, so the
 * expected values flip y and multiply by the scale.
 */
#include "tests/core/render/RenderFixture.h"

namespace {

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.width, w, 0.01f);
    EXPECT_NEAR(r.height, h, 0.01f);
}

struct CanvasCase {
    int w, h;
    float scale;
    Vector2 canvasSize;
};

class CanvasShapes : public RenderTest, public ::testing::WithParamInterface<CanvasCase> {};

// A corner badge, a stretched panel with a scaled, inset child: the three
// ways the game's screens place things.
TEST_P(CanvasShapes, ScalesToFitAndPlacesRectanglesByAnchors) {
    const CanvasCase c = GetParam();
    Ref<Canvas> canvas;
    Ref<UiRect> badge, panel, inset, bottom;
    StartIn(c.w, c.h, [&] {
        SceneObject* cv = MakeCanvas();
        canvas = cv->Find<Canvas>();
        badge = MakeRect("Badge", cv->transform());
        badge->Place({1.f, 1.f}, {1.f, 1.f}, {-20.f, -30.f}, {200.f, 100.f});
        panel = MakeRect("Panel", cv->transform());
        panel->Stretch(100.f);
        panel->transform()->SetLocalScale({0.5f, 0.5f, 1.f});  // about its centre
        inset = MakeRect("Inset", panel->transform());
        inset->Stretch(10.f);
        bottom = MakeRect("Bottom", cv->transform());
        bottom->anchorMin = {0.f, 0.f};
        bottom->anchorMax = {1.f, 0.f};
        bottom->pivot = {0.5f, 0.f};
        // The x anchors differ, so 0 here means exactly the canvas width; the y anchors coincide,
        // so 80 is the height itself.
        bottom->sizeDelta = {0.f, 80.f};
        bottom->anchoredPosition = {0.f, 10.f};
    });
    const float k = c.scale;
    EXPECT_NEAR(canvas->scaleFactor(), k, 1e-5f);
    EXPECT_NEAR(canvas->size().x, c.canvasSize.x, 0.01f);
    EXPECT_NEAR(canvas->size().y, c.canvasSize.y, 0.01f);

    // At 1280x720 the left edge is 1280 - 220 * 2/3 = 1133.33 and the top is 20.
    ExpectRect(badge->screenRect(), float(c.w) - 220.f * k, 30.f * k, 200.f * k, 100.f * k);
    // The margin of 100 on both sides takes 200 from each axis before the half scale: at 1920x1080
    // the panel is 860x440 at (530, 320).
    const float pw = (c.canvasSize.x - 200.f) * 0.5f, ph = (c.canvasSize.y - 200.f) * 0.5f;
    ExpectRect(panel->screenRect(), (c.canvasSize.x - pw) * 0.5f * k, (c.canvasSize.y - ph) * 0.5f * k, pw * k,
               ph * k);
    // The child sits in the parent's unscaled rectangle and is scaled with it.
    const float iw = (c.canvasSize.x - 200.f - 20.f) * 0.5f, ih = (c.canvasSize.y - 200.f - 20.f) * 0.5f;
    ExpectRect(inset->screenRect(), (c.canvasSize.x - iw) * 0.5f * k, (c.canvasSize.y - ih) * 0.5f * k, iw * k,
               ih * k);
    ExpectRect(bottom->screenRect(), 0.f, float(c.h) - 90.f * k, float(c.w), 80.f * k);
}

// The expected scale is the smaller of width / 1920 and height / 1080, and the canvas grows along
// the other axis: 1080x1920 gives 0.5625 and a height of 1920 / 0.5625 = 3413.33.
INSTANTIATE_TEST_SUITE_P(Shapes, CanvasShapes,
                         ::testing::Values(CanvasCase{1920, 1080, 1.f, {1920.f, 1080.f}},
                                           CanvasCase{2340, 1080, 1.f, {2340.f, 1080.f}},
                                           CanvasCase{1280, 720, 2.f / 3.f, {1920.f, 1080.f}},
                                           CanvasCase{1080, 1920, 0.5625f, {1920.f, 3413.3333f}}));

}  // namespace
