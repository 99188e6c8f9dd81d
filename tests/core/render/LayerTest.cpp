/*
 * Draws small scenes offscreen and checks that frames partly copied from earlier drawing have
 * exactly the pixels of a draw with the layer switched off. The two table tests apply one change,
 * run one engine frame, read the scene's counters to see whether copying took place, then draw the
 * same state again for comparison. The steps share one scene, so each starts from what the earlier
 * ones left and their order matters. The last two tests need no scene: they drive a texture cache
 * directly on a small headless renderer.
 */
#include <vector>

#include "core/sdl/SceneRenderer.h"
#include "tests/core/render/RenderFixture.h"

namespace {

// The sprites made here all lie at z 0, so order settles which covers which. Returns the object,
// not the renderer, because tests move and turn it; the renderer is found again through Find.
SceneObject* MakeSprite(const std::string& name, std::shared_ptr<const Sprite> sprite, Vector3 pos, int order) {
    SceneObject* go = SceneObject::Create(name);
    go->transform()->SetPosition(pos);
    auto* sr = go->Add<SpriteRenderer>();
    sr->sprite = std::move(sprite);
    sr->sortingOrder = order;
    return go;
}

// The radius is half the size, so a disc of 30 gets centre and radius 15: it touches all four
// edges and leaves the corners transparent. Colour and size are both in the name, so discs that
// differ in either never share one.
std::shared_ptr<const Sprite> Disc(const std::string& fill, int size) {
    const std::string s = std::to_string(size), r = std::to_string(size / 2);
    return Sprite::FromSvg("test/disc" + fill + s, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s +
                                                       "\" height=\"" + s + "\"><circle cx=\"" + r + "\" cy=\"" + r +
                                                       "\" r=\"" + r + "\" fill=\"" + fill + "\"/></svg>");
}

// A 160 x 90 screen, camera size 1: a backdrop filling the view, a ground
// strip, a drifting disc over them and a dim over everything.
class LayerTest : public RenderTest {
public:
    SceneObject* backdrop = nullptr;
    SceneObject* disc = nullptr;
    Image* dim = nullptr;
    // Public, because the step functions reach the fixture through a reference and could not use
    // the protected backend themselves.
    void DropTextures() { backend->scene().textures().Clear(); }

    void SetUp() override {
        // The build function has run by the time this call returns, so the pointers it fills are
        // ready for the tests and for a derived SetUp.
        StartDrawnIn(160, 90, [this] {
            MakeCamera(1.f);
            backdrop = MakeSprite("Backdrop", Box("#3070c0", 178, 100), {0.f, 0.f, 0.f}, 0);
            MakeSprite("Ground", Disc("#40a040", 60), {0.f, -0.8f, 0.f}, 1);
            disc = MakeSprite("Disc", Disc("#f0c020", 30), {-0.5f, 0.2f, 0.f}, 2);
            UiRect* r = MakeRect("Dim", MakeCanvas()->transform());
            r->Stretch();
            dim = r->sceneObject()->Add<Image>();
            // Starts fully transparent, hiding nothing, until a test raises its alpha.
            dim->color = Color(0.f, 0.f, 0.f, 0.f);
        });
    }

protected:
    // The frame as drawn, then the same frame drawn in full without the layer.
    void ExpectSameAsFullDraw(const char* step) {
        // Copied before the second Render replaces the frame. No engine frame runs in between, so
        // both draws show the same scene state.
        const std::vector<unsigned> drawn = backend->Pixels();
        backend->scene().SetLayerEnabled(false);
        backend->Render();
        EXPECT_EQ(drawn, backend->Pixels()) << step;
        // Switched on again for the next step: several steps expect the very next frame to copy
        // from the layer.
        backend->scene().SetLayerEnabled(true);
    }
};

TEST_F(LayerTest, FramesDrawnFromTheLayerMatchFullDrawsThroughEveryChange) {
    struct Step {
        const char* what;
        std::function<void(LayerTest&)> change;
        bool layered;  // the frame after the change copies some commands from the layer
    };
    // Changes above the backdrop, such as the disc or the dim, still allow copying. Fading the
    // backdrop, dropping the textures or moving the view does not, for that one frame.
    const Step steps[] = {
        {"first frame", [](LayerTest&) {}, false},
        {"nothing moved", [](LayerTest&) {}, true},
        {"the disc drifts over a still backdrop",
         [](LayerTest& t) { t.disc->transform()->SetPosition({-0.3f, 0.25f, 0.f}); }, true},
        {"the disc turns", [](LayerTest& t) { t.disc->transform()->SetLocalRotation(Quaternion::AngleZ(30.f)); },
         true},
        {"the backdrop fades", [](LayerTest& t) { t.backdrop->Find<SpriteRenderer>()->color.a = 0.5f; }, false},
        {"it stays faded", [](LayerTest&) {}, true},
        {"a dim comes over everything", [](LayerTest& t) { t.dim->color.a = 0.4f; }, true},
        {"every texture is dropped", [](LayerTest& t) { t.DropTextures(); }, false},
        {"the view moves", [](LayerTest&) { Camera::main()->transform()->SetPosition({0.2f, 0.f, -10.f}); }, false},
    };
    for (const Step& step : steps) {
        step.change(*this);
        Frames(1);
        // Read before the comparison below, which renders again with the layer off. Only whether
        // anything was copied counts, not how much.
        EXPECT_EQ(backend->scene().stats().fromLayer > 0, step.layered) << step.what;
        ExpectSameAsFullDraw(step.what);
    }
}

TEST_F(LayerTest, NothingIsDrawnUnderAnOpaqueFullScreenCover) {
    Frames(2);
    EXPECT_EQ(backend->scene().stats().skipped, 0);
    dim->color = Color(0.1f, 0.1f, 0.1f, 1.f);
    Frames(1);
    // The clear, the three sprites: all under the dim.
    EXPECT_EQ(backend->scene().stats().skipped, 4);
    // 0.1 of 255 is 25.5, which rounds to 26, or 1A in hex, for each channel.
    EXPECT_EQ(backend->PixelAt(80, 45), 0x1A1A1Au);
    ExpectSameAsFullDraw("opaque dim");
}

// A translucent interface panel with an icon over a backdrop and a disc
// that moves about: patches of the panel are copied from the last frame
// while nothing under or on them changes.
class PatchTest : public LayerTest {
public:
    Image* panel = nullptr;
    // Depth 10 is the distance from the camera at z -10 to the sprites' plane; z is then set to 0
    // to keep the disc exactly on it.
    void MoveDiscUnderPanel() {
        const Rect r = panel->Find<UiRect>()->screenRect();
        Vector3 p = Camera::main()->ScreenToWorldPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 10.f});
        p.z = 0.f;
        disc->transform()->SetPosition(p);
    }
    void SetUp() override {
        // Must come first: it makes the canvas that the panel is attached to.
        LayerTest::SetUp();
        UiRect* r = MakeRect("Panel", UiSystem::rootCanvases().front()->transform());
        r->anchoredPosition = {-50.f, 25.f};
        r->sizeDelta = {40.f, 24.f};
        panel = r->sceneObject()->Add<Image>();
        panel->sprite = Disc("#e0e0ff", 24);
        // Translucent, so a disc passing beneath alters the panel's own pixels and an old copy of
        // them would be wrong.
        panel->color = Color(1.f, 1.f, 1.f, 0.7f);
        UiRect* icon = MakeRect("Icon", r->transform());
        icon->sizeDelta = {10.f, 10.f};
        icon->sceneObject()->Add<Image>()->sprite = Disc("#c02020", 10);
    }
};

TEST_F(PatchTest, PatchesCopiedFromTheLastFrameMatchFullDraws) {
    struct Step {
        const char* what;
        std::function<void(PatchTest&)> change;
        bool copied;  // the panel's commands come from its patch
    };
    // A patch is copied from the third like frame on: after the disc arrives, that frame and the
    // next are drawn and the one after is copied. Movement away from the panel leaves the patch
    // usable.
    const Step steps[] = {
        {"first frame", [](PatchTest&) {}, false},
        {"seen the same twice", [](PatchTest&) {}, false},
        {"nothing moved", [](PatchTest&) {}, true},
        {"the disc drifts away from the panel",
         [](PatchTest& t) { t.disc->transform()->SetPosition({0.8f, -0.4f, 0.f}); }, true},
        {"the disc goes under the panel", [](PatchTest& t) { t.MoveDiscUnderPanel(); },
         false},
        {"it stays there", [](PatchTest&) {}, false},
        {"and stays again", [](PatchTest&) {}, true},
        {"the panel fades", [](PatchTest& t) { t.panel->color.a = 0.5f; }, false},
        {"every texture is dropped", [](PatchTest& t) { t.DropTextures(); }, false},
    };
    for (const Step& step : steps) {
        step.change(*this);
        Frames(1);
        EXPECT_EQ(backend->scene().stats().fromPatches > 0, step.copied) << step.what;
        ExpectSameAsFullDraw(step.what);
    }
}

TEST(TextureCacheRaster, TellsOpaquePicturesFromOnesWithTransparentPixels) {
    HeadlessBackend backend(16, 16);
    ASSERT_TRUE(backend.ok());
    TextureCache cache(backend.renderer());
    EXPECT_TRUE(cache.GetRaster(*RenderTest::Box("#ff0000", 10, 10), 10, 10).opaque);
    EXPECT_FALSE(cache.GetRaster(*Disc("#ff0000", 10), 10, 10).opaque);
    // Covers every pixel, but at half opacity: full coverage alone does not make a picture opaque.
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
    // The same sprite at another size is an entry of its own.
    cache.Get(*box, 12, 12);
    cache.MarkFrame(2);
    SDL_Texture* kept = cache.Get(*box, 12, 12);
    // Frame 2 itself counts as recent, so the 12 x 12 entry stays, while the 10 x 10 one, last
    // asked for in frame 1, goes.
    cache.DropUnusedSince(2);
    EXPECT_EQ(cache.size(), 1u);
    // Four bytes a pixel: 576 for the one texture left.
    EXPECT_EQ(cache.bytes(), 12u * 12u * 4u);
    EXPECT_EQ(cache.Get(*box, 12, 12), kept);
}

}  // namespace
