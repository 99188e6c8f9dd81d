#include <vector>

#include "core/sdl/SceneRenderer.h"
#include "tests/core/render/RenderFixture.h"

namespace {

SceneObject* MakeSprite(const std::string& name, std::shared_ptr<const Sprite> sprite, Vector3 pos, int order) {
    SceneObject* go = SceneObject::Create(name);
    go->transform()->SetPosition(pos);
    auto* sr = go->Add<SpriteRenderer>();
    sr->sprite = std::move(sprite);
    sr->drawOrder = order;
    return go;
}

std::shared_ptr<const Sprite> Disc(const std::string& fill, int size) {
    const std::string s = std::to_string(size), r = std::to_string(size / 2);
    return Sprite::FromSvg("test/disc" + fill + s, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s +
                                                       "\" height=\"" + s + "\"><circle cx=\"" + r + "\" cy=\"" + r +
                                                       "\" r=\"" + r + "\" fill=\"" + fill + "\"/></svg>");
}

// A 160 x 90 screen, camera size 1: a backdrop across the middle, a ground
// strip, a drifting disc, a pulsing glow, a translucent interface panel with
// an icon and a dim over everything. Run once drawing straight on the
// offscreen surface, once keeping the frame in a texture of its own.
class RedrawTest : public RenderTest, public ::testing::WithParamInterface<bool> {
public:
    SceneObject* backdrop = nullptr;
    SceneObject* disc = nullptr;
    SceneObject* glow = nullptr;
    Image* panel = nullptr;
    Image* dim = nullptr;
    void DropTextures() { backend->scene().textures().Clear(); }
    void MoveDiscTo(Vector2 screen) {
        Vector3 p = Camera::main()->ScreenToWorld({screen.x, screen.y, 10.f});
        p.z = 0.f;
        disc->transform()->SetPosition(p);
    }
    Vector2 PanelMiddle() const {
        const Rect r = panel->Find<UiRect>()->screenRect();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }

    void SetUp() override {
        StartDrawnIn(160, 90, [this] {
            MakeCamera(1.f);
            backdrop = MakeSprite("Backdrop", Box("#3070c0", 178, 100), {0.f, 0.f, 0.f}, 0);
            MakeSprite("Ground", Disc("#40a040", 60), {0.f, -0.8f, 0.f}, 1);
            // Not a whole number of pixels wide: drawn stretched while it pulses.
            glow = MakeSprite("Glow", Disc("#ffffff", 37), {0.9f, 0.45f, 0.f}, 2);
            glow->transform()->SetLocalScale({0.95f, 0.95f, 1.f});
            disc = MakeSprite("Disc", Disc("#f0c020", 30), {-0.5f, 0.2f, 0.f}, 3);
            Canvas* canvas = MakeCanvas()->Find<Canvas>();
            UiRect* r = MakeRect("Panel", canvas->transform());
            r->anchoredPosition = {-50.f, 25.f};
            r->sizeDelta = {40.f, 24.f};
            panel = r->sceneObject()->Add<Image>();
            panel->sprite = Disc("#e0e0ff", 24);
            panel->color = Color(1.f, 1.f, 1.f, 0.7f);
            UiRect* icon = MakeRect("Icon", r->transform());
            icon->sizeDelta = {10.f, 10.f};
            icon->sceneObject()->Add<Image>()->sprite = Disc("#c02020", 10);
            UiRect* d = MakeRect("Dim", canvas->transform());
            d->Stretch();
            dim = d->sceneObject()->Add<Image>();
            dim->color = Color(0.f, 0.f, 0.f, 0.f);
        });
        backend->scene().SetOutputKeepsPixels(GetParam());
    }

protected:
    // The frame as drawn, then the same frame drawn whole.
    void ExpectSameAsFullDraw(const char* step) {
        const std::vector<unsigned> drawn = backend->Pixels();
        backend->scene().SetIncremental(false);
        backend->Render();
        EXPECT_EQ(drawn, backend->Pixels()) << step;
        backend->scene().SetIncremental(true);
    }
};

TEST_P(RedrawTest, RedrawingWhatChangedGivesThePixelsOfAWholeDraw) {
    // Veil: nothing beneath redrawn, a changing veil laid over the kept frame.
    enum Redraw { None, Part, All, Veil };
    auto pulse = [](RedrawTest& t) {
        SpriteRenderer* sr = t.glow->Find<SpriteRenderer>();
        sr->color.a = sr->color.a > 0.7f ? 0.6f : 0.8f;
    };
    struct Step {
        const char* what;
        std::function<void(RedrawTest&)> change;
        Redraw redraw;
    };
    // clang-format off
    const Step steps[] = {
        {"first frame", [](RedrawTest&) {}, All},
        {"nothing moved", [](RedrawTest&) {}, None},
        {"the disc drifts",
         [](RedrawTest& t) {
             t.disc->transform()->SetPosition({-0.3f, 0.25f, 0.f});
         },
         Part},
        {"the disc turns", [](RedrawTest& t) { t.disc->transform()->SetLocalRotation(Quaternion::AngleZ(30.f)); },
         Part},
        {"the disc goes under the panel", [](RedrawTest& t) { t.MoveDiscTo(t.PanelMiddle()); }, Part},
        {"it stays there", [](RedrawTest&) {}, None},
        {"the panel fades", [](RedrawTest& t) { t.panel->color.a = 0.5f; }, Part},
        {"the glow pulses", pulse, Part},
        {"and pulses again", pulse, Part},
        {"the disc grazes the still glow",
         [](RedrawTest& t) {
             t.MoveDiscTo({127.f, 15.f});
         },
         Part},
        {"the backdrop fades", [](RedrawTest& t) { t.backdrop->Find<SpriteRenderer>()->color.a = 0.5f; }, Part},
        {"it stays faded", [](RedrawTest&) {}, None},
        {"a dim comes over everything", [](RedrawTest& t) { t.dim->color.a = 0.4f; }, Veil},
        {"it deepens while the disc drifts",
         [](RedrawTest& t) {
             t.dim->color.a = 0.5f;
             t.MoveDiscTo({40.f, 60.f});
         },
         Veil},
        {"it deepens again", [](RedrawTest& t) { t.dim->color.a = 0.6f; }, Veil},
        {"and holds: it joins the kept frame", [](RedrawTest&) {}, All},
        {"nothing moves under it", [](RedrawTest&) {}, None},
        // Held, it was drawn into the kept frame: the frame beneath is drawn again once.
        {"it lifts again", [](RedrawTest& t) { t.dim->color.a = 0.3f; }, All},
        {"and lifts on", [](RedrawTest& t) { t.dim->color.a = 0.2f; }, Veil},
        {"and is gone: the frame beneath is shown as kept", [](RedrawTest& t) { t.dim->color.a = 0.f; }, None},
        // Pictures made again have new textures: only where they lie is redrawn.
        {"every texture is dropped", [](RedrawTest& t) { t.DropTextures(); }, Part},
        // Every sprite moves, but together they cover less than half the screen.
        {"the view moves", [](RedrawTest&) { Camera::main()->transform()->SetPosition({0.2f, 0.f, -10.f}); }, Part},
    };
    // clang-format on
    const long long screen = 160 * 90;
    for (const Step& step : steps) {
        step.change(*this);
        Frames(1);
        const long long redrawn = backend->scene().stats().redrawn;
        const bool veiled = backend->scene().stats().veiled;
        const Redraw seen = veiled && redrawn < screen ? Veil : redrawn == 0 ? None : redrawn >= screen ? All : Part;
        EXPECT_EQ(seen, step.redraw) << step.what << ": " << redrawn << " pixels redrawn " << backend->scene().stats().commands;
        ExpectSameAsFullDraw(step.what);
    }
}

INSTANTIATE_TEST_SUITE_P(Output, RedrawTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Kept" : "InATexture"; });

// A line is stepped from where a clip starts (on some renderers): cut by a
// changed rectangle it is drawn again whole, never in part.
TEST_P(RedrawTest, ALineCutByAChangeIsRedrawnWhole) {
    SceneObject* string = SceneObject::Create("String");
    auto* line = string->Add<LineRenderer>();
    // Screen (4, 40) to (76, 86): far more pixels than the disc's rectangles.
    line->points = {Camera::main()->ScreenToWorld({4.f, 40.f, 10.f}), Camera::main()->ScreenToWorld({40.f, 70.f, 10.f}),
                    Camera::main()->ScreenToWorld({76.f, 86.f, 10.f})};
    for (Vector3& p : line->points) p.z = 0.f;
    line->width = 0.1f;
    line->color = Color(0.9f, 0.2f, 0.6f, 0.8f);
    line->drawOrder = 4;
    MoveDiscTo({140.f, 70.f});
    Frames(2);
    const long long lineBox = 72 * 46;
    // The disc nudged onto one end of the line, then off it again.
    for (const Vector2 at : {Vector2{84.f, 84.f}, Vector2{86.f, 84.f}, Vector2{140.f, 70.f}}) {
        MoveDiscTo(at);
        Frames(1);
        const long long redrawn = backend->scene().stats().redrawn;
        EXPECT_GE(redrawn, lineBox) << at.x;
        EXPECT_LT(redrawn, 160 * 90) << at.x;
        ExpectSameAsFullDraw("the disc at the line's end");
    }
}

TEST_P(RedrawTest, NothingIsDrawnUnderAnOpaqueFullScreenCover) {
    Frames(2);
    EXPECT_EQ(backend->scene().stats().skipped, 0);
    dim->color = Color(0.1f, 0.1f, 0.1f, 1.f);
    Frames(1);
    // The clear, the four sprites and the panel with its icon: all under the dim.
    EXPECT_EQ(backend->scene().stats().skipped, 7);
    EXPECT_EQ(backend->PixelAt(80, 45), 0x1A1A1Au);
    ExpectSameAsFullDraw("opaque dim");

    // A text under the dim is not even rendered, until the dim goes.
    UiRect* r = MakeRect("Caption", panel->transform());
    r->sizeDelta = {400.f, 100.f};
    Text* caption = r->sceneObject()->Add<Text>();
    caption->text = "Hidden";
    caption->fontSize = 60;
    const size_t rendered = backend->scene().texts().size();
    Frames(1);
    EXPECT_EQ(backend->scene().texts().size(), rendered);
    dim->color.a = 0.f;
    Frames(1);
    EXPECT_GT(backend->scene().texts().size(), rendered);
}

// A dim that stops deepening, over a frame kept in the output itself: the
// output already shows it, and the next frame redraws nothing.
TEST_P(RedrawTest, AVeilThatHoldsIsNotDrawnAgain) {
    Frames(2);
    for (const float a : {0.2f, 0.4f, 0.6f}) {
        dim->color.a = a;
        Frames(1);
        EXPECT_TRUE(backend->scene().stats().veiled) << a;
    }
    Frames(1);
    EXPECT_EQ(backend->scene().stats().redrawn, GetParam() ? 0 : 160 * 90);
    ExpectSameAsFullDraw("held");
}

// Under a disc that keeps drifting, the backdrop, ground and still glow are
// kept composed once they have stayed for half a second: a redrawn
// rectangle starts from a copy of them, where the output is our own.
TEST_P(RedrawTest, WhatStaysUnderAMovingPictureIsKeptComposed) {
    Frames(2);
    int fromBase = 0;
    for (int i = 0; i < 50; ++i) {
        MoveDiscTo({20.f + float(i), 40.f + float(i % 7)});
        if (i == 40) panel->color.a = 0.5f;  // above the disc: the composition holds
        Frames(1);
        fromBase = std::max(fromBase, backend->scene().stats().fromBase);
        if (i % 10 == 9 || i == 40) ExpectSameAsFullDraw("drifting");
    }
    EXPECT_EQ(fromBase, GetParam() ? 4 : 0) << "the clear, the backdrop, the ground and the glow";
    // The backdrop changes: the composition is dropped, and made again later.
    backdrop->Find<SpriteRenderer>()->color.a = 0.8f;
    Frames(1);
    EXPECT_EQ(backend->scene().stats().fromBase, 0);
    ExpectSameAsFullDraw("the backdrop changed");
}

// A translucent picture that keeps moving is blended from its own pixels,
// read back, instead of by SDL: to SDL's very pixels, clipped or not.
TEST_P(RedrawTest, APictureBlendedByTheProcessorGivesSdlsPixels) {
    panel->color = Color::white();  // untinted: copied at its own size
    panel->Find<UiRect>()->sizeDelta = {480.f, 300.f};
    for (int i = 0; i < 12; ++i) {
        panel->Find<UiRect>()->anchoredPosition = {-300.f + float(36 * i), 150.f - float(12 * i)};
        MoveDiscTo({30.f + float(5 * i), 50.f});  // through the panel, cutting it
        Frames(1);
        ExpectSameAsFullDraw("moving panel");
    }
}

// A clock's old numbers leave the text cache while the clock goes on: what
// went was not on screen, and a new texture may take a gone one's address.
TEST_P(RedrawTest, TextsLeavingTheCacheRedrawOnlyWhatChanged) {
    UiRect* r = MakeRect("Clock", panel->transform());
    r->sizeDelta = {30.f, 14.f};
    Text* clock = r->sceneObject()->Add<Text>();
    clock->fontSize = 10;
    const long long screen = 160 * 90;
    for (int second = 0; second < 8; ++second) {
        clock->text = std::to_string(second);
        for (int frame = 0; frame < 40; ++frame) {
            Frames(1);
            if (second == 0 && frame == 0) continue;
            EXPECT_LT(backend->scene().stats().redrawn, screen) << second << "." << frame;
        }
        ExpectSameAsFullDraw(clock->text.c_str());
    }
}

TEST(TextureCacheRaster, TellsOpaquePicturesFromOnesWithTransparentPixels) {
    HeadlessBackend backend(16, 16);
    ASSERT_TRUE(backend.ok());
    TextureCache cache(backend.renderer());
    EXPECT_TRUE(cache.GetRaster(*RenderTest::Box("#ff0000", 10, 10), 10, 10).opaque);
    EXPECT_FALSE(cache.GetRaster(*Disc("#ff0000", 10), 10, 10).opaque);
    auto faint = Sprite::FromSvg("test/faint", R"(<svg width="4" height="4"><rect width="4" height="4" fill="#f00" fill-opacity="0.5"/></svg>)");
    EXPECT_FALSE(cache.GetRaster(*faint, 4, 4).opaque);
}

TEST(TextureCacheRaster, DropsWhatWasNotAskedForSinceAFrame) {
    HeadlessBackend backend(16, 16);
    ASSERT_TRUE(backend.ok());
    TextureCache cache(backend.renderer());
    auto box = RenderTest::Box("#ff0000", 10, 10);
    cache.MarkFrame(1);
    cache.Get(*box, 10, 10);
    cache.Get(*box, 12, 12);
    cache.MarkFrame(2);
    SDL_Texture* kept = cache.Get(*box, 12, 12);
    cache.DropUnusedSince(2);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.bytes(), 12u * 12u * 4u);
    EXPECT_EQ(cache.Get(*box, 12, 12), kept);
}

}  // namespace

// Two changes that cross, a tall bar and a wide one, redraw the pixels they
// cover, not the square around them; and what is redrawn is what a whole
// draw gives.
class CrossingChangeTest : public RenderTest {};

TEST_F(CrossingChangeTest, RedrawsWhatTheChangesCoverNotTheBoxAroundThem) {
    SpriteRenderer* bars[2] = {};
    StartDrawnIn(160, 90, [&bars] {
        MakeCamera(1.f);  // 45 px a unit: 20 px of picture draw as 9
        MakeSprite("Backdrop", Box("#3070c0", 360, 200), {0.f, 0.f, 0.f}, 0);
        bars[0] = MakeSprite("Tall", Box("#c02020", 20, 140), {0.f, 0.f, 0.f}, 1)->Find<SpriteRenderer>();
        bars[1] = MakeSprite("Wide", Box("#20c020", 140, 20), {0.f, 0.f, 0.f}, 1)->Find<SpriteRenderer>();
    });
    backend->scene().SetOutputKeepsPixels(true);
    Frames(2);
    for (SpriteRenderer* bar : bars) bar->color.a = 0.5f;
    Frames(1);
    // Each bar 9 x 63 px, 12 x 66 with the pixel round it as cut to whole
    // pixels: the two make a cross of 1440 px, their square 66 x 66 = 4356.
    EXPECT_EQ(backend->scene().stats().redrawn, 2 * 12 * 66 - 12 * 12);
    const std::vector<unsigned> drawn = backend->Pixels();
    backend->scene().SetIncremental(false);
    backend->Render();
    EXPECT_EQ(drawn, backend->Pixels());
}
