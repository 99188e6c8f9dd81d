// The options for hands: the drag from the right half of the screen, and the
// aim guide's arc against the arrow's real flight.

#include <cmath>
#include <vector>

#include "data/PlayOptions.h"
#include "shooting/AimGuide.h"
#include "tests/shooting/LevelFixture.h"

namespace {

class AimOptionsTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        extra = [] { AddAimGuide(); };
        LoadLevel(10);
    }
    void TearDown() override {
        PlayOptions::ForRun(std::nullopt);
        LevelFixture::TearDown();
    }
    static void Use(PlayOptions options) { PlayOptions::ForRun(options); }

    // Shoots with that drag and follows the arrow for `steps` physics steps,
    // one a frame, so that flights started at different times compare.
    std::vector<Vector2> Flight(Vector2 from, Vector2 to, int steps = 40) {
        Press(from);
        Move(to);
        Frames(12);
        Ref<SceneObject> arrow = BowController::curretArrow;
        engine.PushPointer({PointerEvent::Type::Up, PointerDevice::Mouse, ToScreen(to)});
        std::vector<Vector2> path;
        for (int i = 0; i < steps && arrow; ++i) {
            engine.Frame(GameTime::physicsStep());
            if (arrow) path.push_back(arrow->transform()->position().xy());
        }
        Frames(60);
        return path;
    }
    float Pixels(Vector2 a, Vector2 b) const {
        const Vector2 sa = ToScreen(a), sb = ToScreen(b);
        return std::hypot(sa.x - sb.x, sa.y - sb.y);
    }
};

TEST_F(AimOptionsTest, EachSettingTakesPressesOnItsOwnHalfOnly) {
    struct Case {
        bool aimOnRight;
        float x;
        bool drags;
    };
    for (const Case c : {Case{false, -3.f, true}, Case{false, 3.f, false}, Case{true, 3.f, true},
                         Case{true, 0.f, false}, Case{true, -3.f, false}}) {
        Use({.aimOnRight = c.aimOnRight});
        Press({c.x, 0.f});
        EXPECT_EQ(bow().isDragging, c.drags) << "aim on the right " << c.aimOnRight << ", press at x " << c.x;
        Release({c.x, 0.f});
    }
    EXPECT_EQ(GameController::instance->arrowsRemaining(), 9);  // none of these pulled
}

TEST_F(AimOptionsTest, ARightHalfDragShootsAsTheLeftOneDidMirrored) {
    // The same drag twice from the left first: the second starts from the
    // pose the first left, as the mirrored one will.
    Flight({-3.f, 0.f}, {-4.1f, -0.7f});
    const std::vector<Vector2> left = Flight({-3.f, 0.f}, {-4.1f, -0.7f});
    Use({.aimOnRight = true});
    const std::vector<Vector2> right = Flight({3.f, 0.f}, {4.1f, -0.7f});
    ASSERT_EQ(left.size(), right.size());
    ASSERT_GT(left.size(), 20u);
    for (size_t i = 0; i < left.size(); ++i) EXPECT_LT(Pixels(left[i], right[i]), 0.5f) << "step " << i + 1;
    // A pull towards the bow from the right half pulls nothing.
    Press({3.f, 0.f});
    Move({1.5f, 0.f});
    EXPECT_FLOAT_EQ(bow().arrowPulled, 0.f);
    Release({1.5f, 0.f});
}

TEST_F(AimOptionsTest, TheGuidesArcIsTheArrowHeadsFirstTenthsOfASecond) {
    struct Case {
        Vector2 to;  // from (-3, 0)
    };
    SceneObject* guide = Scenes::activeScene()->Find("AimGuide");
    ASSERT_NE(guide, nullptr);
    auto shownDots = [guide] {
        std::vector<Vector2> out;
        for (Transform* t : guide->transform()->children())
            if (t->sceneObject()->isActive()) out.push_back(t->position().xy());
        return out;
    };
    for (const Case c : {Case{{-4.2f, 0.f}}, Case{{-4.5f, -1.2f}}, Case{{-3.6f, 0.9f}}}) {
        SCOPED_TRACE(testing::Message() << "drag to " << c.to.x << ", " << c.to.y);
        Use({.aimGuide = false});
        Press({-3.f, 0.f});
        Move(c.to);
        Frames(12);
        EXPECT_TRUE(shownDots().empty());  // off by default
        Use({.aimGuide = true});
        Frames(1);
        const std::vector<Vector2> path = AimGuide::HeadPath(bow());
        ASSERT_EQ(path.size(), 15u);  // 0.3 s of 0.02 s steps
        const std::vector<Vector2> dots = shownDots();
        ASSERT_EQ(dots.size(), 8u);
        for (size_t i = 0; i < dots.size(); ++i) EXPECT_LT(Pixels(dots[i], path[i * 2]), 0.01f);

        // One physics step per frame from the release on: step k is path[k - 1].
        Ref<ArrowController> arrow = bow().arrowController;
        engine.PushPointer({PointerEvent::Type::Up, PointerDevice::Mouse, ToScreen(c.to)});
        for (size_t k = 0; k < path.size() && arrow; ++k) {
            engine.Frame(GameTime::physicsStep());
            const Vector2 head = arrow->head->transform()->position().xy();
            EXPECT_LT(Pixels(head, path[k]), 1.f) << "step " << k + 1;
        }
        ASSERT_TRUE(arrow);
        EXPECT_TRUE(shownDots().empty());  // gone with the release
        Frames(90);
    }
}

}  // namespace
