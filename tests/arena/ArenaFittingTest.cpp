/*
 * Checks that the arena adapts to the camera's view: background and road are scaled and placed to
 * fill it, four walls stand around it, and arrows are removed on the road or on leaving the view.
 * SetUp hangs the arena's objects on the fixture's `extra` hook and then loads the level; the
 * tests measure those objects or shoot arrows among them. The expected numbers follow from a view
 * 10 units high and 10 * 16 / 9 = 17.7778 wide.
 */
#include "arena/ColliderCleaner.h"
#include "core/objects/GameTags.h"
#include "core/physics/Physics.h"
#include "tests/shooting/LevelFixture.h"

namespace {

// The levels' camera (size 5 at the origin) on the default 1920x1080 screen.
class ArenaFittingTest : public LevelFixture {
protected:
    Ref<SceneObject> background, road, cleaner;

    void SetUp() override {
        LevelFixture::SetUp();
        // The hook has to be set before LoadLevel; the three references are empty until it has
        // run.
        extra = [this] {
            background = Copy(*Templates::Get("Background1"));
            road = Copy(*Templates::Get("Road1"));
            SceneObject* c = SceneObject::Create("ColliderCleaner");
            c->Add<ColliderCleaner>();
            cleaner = c;
        };
        LoadLevel(10);
    }
    // The walls are children of the cleaner, looked up by name; the result is null if there is no
    // such child.
    Transform* Wall(const char* name) const { return cleaner->transform()->FindChild(name); }
};

void ExpectFitted(SceneObject* background, SceneObject* road) {
    // background1.svg is 20.48 x 10.24 units, road1.svg 2 units high.
    const Vector3 s = background->transform()->localScale();
    // The scale is view size over picture size: 17.7778 / 20.48 = 0.86806 across and 10 / 10.24 =
    // 0.97656 up, so the two axes are stretched separately.
    EXPECT_NEAR(s.x, 0.86806f, 1e-5f);
    EXPECT_NEAR(s.y, 0.97656f, 1e-5f);
    EXPECT_FLOAT_EQ(s.z, 1.f);
    const Vector3 p = road->transform()->position();
    EXPECT_NEAR(p.x, 0.f, 1e-5f);
    // The view ends at y -5 and the road is 2 high, so a centre at -4 rests its lower edge on the
    // view's.
    EXPECT_NEAR(p.y, -4.f, 1e-5f);
    EXPECT_FLOAT_EQ(p.z, -1.f);
    EXPECT_NEAR(road->Find<SpriteRenderer>()->bounds().size.x, 17.7778f, 1e-3f);
}

TEST_F(ArenaFittingTest, BackgroundAndRoadFitTheView) { ExpectFitted(background.get(), road.get()); }

TEST_F(ArenaFittingTest, CopiesMadeInARunningLevelFitBeforeTheyAreFirstDrawn) {
    // As the level makes them: the frame that copies them draws them, before
    // their first tick, and an unfitted size would be rasterised for nothing.
    SceneObject* lateBackground = Copy(*Templates::Get("Background1"));
    SceneObject* lateRoad = Copy(*Templates::Get("Road1"));
    // No frame is run between copying and checking, so the fit has to happen during the copy
    // itself.
    ExpectFitted(lateBackground, lateRoad);
}

TEST_F(ArenaFittingTest, WallsStandJustOutsideTheView) {
    struct Case { const char* name; float x, y, sx, sy; };
    // The side walls are centred half a unit beyond the view's edge (8.88889 + 0.5), the top and
    // bottom ones a whole unit beyond it (5 + 1).
    for (const Case c : {Case{"RightCollider", 9.38889f, 0.f, 1.f, 10.f}, Case{"LeftCollider", -9.38889f, 0.f, 1.f, 10.f},
                         Case{"TopCollider", 0.f, 6.f, 17.7778f, 1.f}, Case{"BottomCollider", 0.f, -6.f, 17.7778f, 1.f}}) {
        Transform* wall = Wall(c.name);
        ASSERT_NE(wall, nullptr) << c.name;
        EXPECT_NEAR(wall->position().x, c.x, 1e-3f) << c.name;
        EXPECT_NEAR(wall->position().y, c.y, 1e-3f) << c.name;
        EXPECT_NEAR(wall->localScale().x, c.sx, 1e-3f) << c.name;
        EXPECT_NEAR(wall->localScale().y, c.sy, 1e-3f) << c.name;
        EXPECT_EQ(wall->sceneObject()->tag, GameTags::cCleanerTag);
        const auto* box = wall->sceneObject()->Find<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isTrigger);
    }
}

TEST_F(ArenaFittingTest, AnArrowOnTheRoadGoesHalfASecondLaterAndOneLeavingTheViewAtOnce) {
    // Dropped nose down from just above the grass; the wall below the view
    // would take it before the road's half second.
    Destroy(Wall("BottomCollider")->sceneObject());
    SceneObject* falling = Copy(*Templates::Get("Arrow1"), Vector3{-2.f, -1.2f, 0.f}, Quaternion::AngleZ(-90.f));
    // A Ref turns false once its object is destroyed, which is how this test sees an arrow go.
    Ref<ArrowController> onRoad(falling->Find<ArrowController>());
    Frames(1);
    onRoad->ReleaseArrow(1000.f);
    int frames = 0;
    while (onRoad && !onRoad->triggerEntered && frames++ < 60) Frames(1);
    ASSERT_TRUE(onRoad && onRoad->triggerEntered);
    // A frame is 1/64 s. After 30 frames the arrow must still be there; after 33, or 0.52 s, the
    // half second is over.
    Frames(30);  // 0.47 s
    EXPECT_TRUE(onRoad);
    Frames(3);
    EXPECT_FALSE(onRoad);

    SceneObject* leaving = Copy(*Templates::Get("Arrow1"), Vector3{7.f, 2.f, 0.f}, Quaternion::identity());
    Ref<ArrowController> out(leaving->Find<ArrowController>());
    Frames(1);
    out->ReleaseArrow(6000.f);
    frames = 0;
    while (out && frames++ < 20) Frames(1);
    EXPECT_FALSE(out);
    // The loop tests `out` first, so `frames` holds the frames the arrow lasted. Ten frames are
    // 0.16 s, too short for the road's delay to have removed it.
    EXPECT_LT(frames, 10);
}

}  // namespace
