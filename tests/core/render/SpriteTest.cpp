/*
 * Checks how a picture gets its size, first from the SVG text and then in the world. The size read
 * from the svg tag, divided by the pixels per unit, is the sprite's size in units; the renderer's
 * bounds then add pivot, flip, scale, rotation and parent. The first two tests need no renderer,
 * and the last one builds a scene only to ask its sprites for their bounds.
 */
#include "tests/core/render/RenderFixture.h"
#include "core/platform/Log.h"

namespace {

TEST(SvgSize, ReadsWidthAndHeightElseTheViewBox) {
    struct Case {
        const char* svg;
        bool ok;
        Vector2 size;
    };
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="70" height="240" viewBox="0 0 7 24">)", true, {70, 240}},
        {R"(<?xml version="1.0"?><svg width='12.5px' height='8px'><rect stroke-width="3"/></svg>)", true, {12.5f, 8}},
        // Percentages are no pixel size: the viewBox decides.
        {R"(<svg width="100%" height="100%" viewBox="0,0,300,150"></svg>)", true, {300, 150}},
        {R"(<svg viewBox="-10 -10 64 32"/>)", true, {64, 32}},
        // stroke-width must not pass for width.
        {R"(<svg stroke-width="5" height="5"></svg>)", false, {}},
        {R"(<svg width="0" height="10" viewBox="0 0 0 10"></svg>)", false, {}},
        {R"(<svgx width="10" height="10"></svgx>)", false, {}},
        {"not svg at all", false, {}},
    };
    for (const Case& c : cases) {
        // Starts at a size no case expects, so a parse that returns true without filling it in
        // fails the comparison below. After a false result the size is not looked at.
        Vector2 size{-1.f, -1.f};
        EXPECT_EQ(Sprite::ParseSvgSize(c.svg, &size), c.ok) << c.svg;
        if (c.ok) {
            EXPECT_EQ(size, c.size) << c.svg;
        }
    }
}

TEST(SpriteLoad, GivesSizesWithoutARendererAndAPlaceholderForAMissingFile) {
    auto s = Sprite::FromSvg("t", R"(<svg width="200" height="50"></svg>)", 100.f);
    ASSERT_TRUE(s);
    // 200 x 50 pixels at 100 pixels per unit.
    EXPECT_EQ(s->size(), Vector2(2.f, 0.5f));
    EXPECT_EQ(Sprite::FromSvg("bad", "<svg></svg>"), nullptr);
    // A missing picture is drawn as a placeholder, named once in the log.
    Log::SetQuiet(true);
    Log::StartCapture();
    const auto missing = Sprite::Load("no-such-picture.svg");
    const auto again = Sprite::Load("no-such-picture.svg");
    const auto lines = Log::captured();
    Log::StopCapture();
    // The log is restored before the results are asserted: a failing ASSERT leaves the test at
    // once and would keep the log quiet for the tests after it.
    Log::SetQuiet(false);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing, again);
    EXPECT_EQ(missing->key(), "missing:no-such-picture.svg");
    EXPECT_EQ(missing->size(), Vector2(1.f, 1.f));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no-such-picture.svg"), std::string::npos) << lines[0];
}

// The expected boxes are axis-aligned and in world units. A scale of -3 on a height of 1 gives a
// size of 3, not -3, and a turn of 90 degrees makes 1 x 2 out of 2 x 1.
TEST_F(RenderTest, SpriteBoundsFollowPositionScaleRotationAndPivot) {
    Ref<SpriteRenderer> plain, scaled, turned, pivoted, child;
    StartIn(1920, 1080, [&] {
        auto make = [](Vector3 pos) {
            SceneObject* go = SceneObject::Create("S");
            go->transform()->SetPosition(pos);
            auto* sr = go->Add<SpriteRenderer>();
            sr->sprite = Box("#ff0000", 200, 100);  // 2 x 1 units
            return sr;
        };
        plain = make({1.f, 2.f, 3.f});
        scaled = make({0.f, 0.f, 0.f});
        scaled->transform()->SetLocalScale({0.5f, -3.f, 1.f});
        turned = make({0.f, 0.f, 0.f});
        turned->transform()->SetLocalRotation(Quaternion::AngleZ(90.f));
        pivoted = make({0.f, 0.f, 0.f});
        // A copy of its own, so that moving the pivot touches no other user of the box's sprite.
        auto corner = std::make_shared<Sprite>(*Box("#00ff00", 200, 100));
        corner->pivot = {0.f, 0.f};
        pivoted->sprite = corner;
        pivoted->flipX = true;  // mirrored about the pivot: spans x -2..0
        SceneObject* parent = SceneObject::Create("P");
        parent->transform()->SetLocalScale({2.f, 2.f, 1.f});
        parent->transform()->SetPosition({10.f, 0.f, 0.f});
        child = make({0.f, 0.f, 0.f});
        // With false the child keeps its local scale of 1, so the parent's scale doubles it to 4 x
        // 2; its centre lands at 10 + 2 * 1 = 12.
        child->transform()->SetParent(parent->transform(), false);
        child->transform()->SetLocalPosition({1.f, 0.f, 0.f});
    });
    struct Case {
        Ref<SpriteRenderer> sr;
        Vector3 center, size;
    };
    const Case cases[] = {
        {plain, {1.f, 2.f, 3.f}, {2.f, 1.f, 0.f}},
        {scaled, {0.f, 0.f, 0.f}, {1.f, 3.f, 0.f}},
        {turned, {0.f, 0.f, 0.f}, {1.f, 2.f, 0.f}},
        {pivoted, {-1.f, 0.5f, 0.f}, {2.f, 1.f, 0.f}},
        {child, {12.f, 0.f, 0.f}, {4.f, 2.f, 0.f}},
    };
    for (const Case& c : cases) {
        const Bounds b = c.sr->bounds();
        EXPECT_NEAR(b.center.x, c.center.x, 1e-5f);
        EXPECT_NEAR(b.center.y, c.center.y, 1e-5f);
        EXPECT_NEAR(b.center.z, c.center.z, 1e-5f);
        EXPECT_NEAR(b.size.x, c.size.x, 1e-5f);
        EXPECT_NEAR(b.size.y, c.size.y, 1e-5f);
    }
}

}  // namespace
