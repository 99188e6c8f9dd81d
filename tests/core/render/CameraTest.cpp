/*
 * Checks how an orthographic camera maps screen pixels to world positions and back, and which
 * camera counts as the main one. Each test starts a small scene at a given screen size and then
 * asks Camera::main() for the conversions. The first runs once for each shape listed below it.
 */
#include "tests/core/render/RenderFixture.h"

namespace {

struct Shape {
    int w, h;
    float size;
    Vector3 camera;
};

class CameraShapes : public RenderTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(CameraShapes, ScreenCornersAndCentreMapToTheViewAndBack) {
    const Shape s = GetParam();
    StartIn(s.w, s.h, [s] { MakeCamera(s.size, s.camera); });
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(Screen::width(), s.w);
    EXPECT_EQ(Screen::height(), s.h);
    // The camera's size is half the view's height; the width follows from the screen's
    // proportions, 5 * 1920 / 1080 = 8.8889.
    const float halfW = s.size * float(s.w) / float(s.h);
    EXPECT_NEAR(cam->halfWidth(), halfW, 1e-4f);

    // Screen origin top left, y down; world y up.
    const Vector3 topLeft = cam->ScreenToWorld({0.f, 0.f, 0.f});
    EXPECT_NEAR(topLeft.x, s.camera.x - halfW, 1e-4f);
    EXPECT_NEAR(topLeft.y, s.camera.y + s.size, 1e-4f);
    EXPECT_NEAR(topLeft.z, s.camera.z, 1e-6f);
    const Vector3 bottomRight = cam->ScreenToWorld({float(s.w), float(s.h), 10.f});
    EXPECT_NEAR(bottomRight.x, s.camera.x + halfW, 1e-4f);
    EXPECT_NEAR(bottomRight.y, s.camera.y - s.size, 1e-4f);
    // The z passed in is a distance from the camera: 10 from a camera at -10 gives world z 0.
    EXPECT_NEAR(bottomRight.z, s.camera.z + 10.f, 1e-5f);
    const Vector3 centre = cam->ScreenToWorld({s.w / 2.f, s.h / 2.f, 0.f});
    EXPECT_NEAR(centre.x, s.camera.x, 1e-4f);
    EXPECT_NEAR(centre.y, s.camera.y, 1e-4f);

    for (const Vector3 p : {Vector3{13.f, 977.f}, Vector3{float(s.w) - 1.f, 3.5f}, Vector3{400.f, 600.f}}) {
        const Vector3 back = cam->WorldToScreen(cam->ScreenToWorld(p));
        // This tolerance is in pixels, and so wider than the world ones above.
        EXPECT_NEAR(back.x, p.x, 2e-3f);
        EXPECT_NEAR(back.y, p.y, 2e-3f);
        EXPECT_NEAR(back.z, 0.f, 1e-5f);
    }
}

// The off-centre cameras reveal a conversion that forgets the camera's position; the tall screen
// has a half width of 5 * 1080 / 1920 = 2.8125, narrower than its half height.
INSTANTIATE_TEST_SUITE_P(Shapes, CameraShapes,
                         ::testing::Values(Shape{1920, 1080, 5.f, {0.f, 0.f, -10.f}},
                                           Shape{2340, 1080, 6.f, {3.f, -1.f, -10.f}},
                                           Shape{1080, 1920, 5.f, {-2.f, 4.f, -5.f}}));

TEST_F(RenderTest, HalfViewOfAWideScreenMatchesTheArenaFigures) {
    StartIn(1920, 1080, [] { MakeCamera(5.f); });
    Camera* cam = Camera::main();
    const Vector3 a = cam->ScreenToWorld({0.f, 0.f, 0.f});
    const Vector3 b = cam->ScreenToWorld({1920.f, 0.f, 0.f});
    const Vector3 c = cam->ScreenToWorld({0.f, 1080.f, 0.f});
    EXPECT_NEAR(Vector2::Distance(a.xy(), b.xy()) / 2.f, 8.88889f, 1e-4f);
    EXPECT_NEAR(Vector2::Distance(a.xy(), c.xy()) / 2.f, 5.f, 1e-5f);
}

TEST_F(RenderTest, TheFirstActiveTaggedCameraIsTheMainOne) {
    // The inactive and the untagged camera come first and must both be passed over; of the two
    // left, the one made earlier wins, hence size 3.
    StartIn(800, 600, [] {
        SceneObject* off = MakeCamera(1.f);
        off->SetActive(false);
        SceneObject* untagged = MakeCamera(2.f);
        untagged->tag = "Untagged";
        MakeCamera(3.f);
        MakeCamera(4.f);
    });
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_EQ(Camera::main()->orthographicSize, 3.f);
}

}  // namespace
