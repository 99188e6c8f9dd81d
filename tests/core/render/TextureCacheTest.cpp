/*
 * Exercises the caches that keep rasterised pictures and texts as textures, on a headless
 * renderer. Mostly the tests compare counters: a raster count that stays put means a texture was
 * reused, one that grows means it was made again. Pictures prepared ahead wait apart until a draw
 * takes them, and go if no frame asks for them in time. Entries leave by capacity, by age in
 * frames, by a change of scene or when memory runs low, and what is drawn afterwards must look the
 * same.
 */
#include <set>
#include <vector>

#include "core/sdl/SceneRenderer.h"
#include "core/sdl/TextCache.h"
#include "core/sdl/TextureCache.h"
#include "tests/core/render/RenderFixture.h"

namespace {

TEST(TextureCache, KeepsOneRasterPerPictureAndSizeAndEvictsTheLeastRecent) {
    HeadlessBackend backend(16, 16);
    ASSERT_TRUE(backend.ok());
    // Room for two textures, so the third distinct picture or size pushes one out.
    TextureCache cache(backend.renderer(), 2);
    auto red = RenderTest::Box("#ff0000", 10, 10);
    // Same key, other picture: must not be served the red texture.
    auto blue = Sprite::FromSvg(red->key(), R"(<svg width="10" height="10"><rect width="10" height="10" fill="#00f"/></svg>)");

    SDL_Texture* r10 = cache.Get(*red, 10, 10);
    ASSERT_NE(r10, nullptr);
    EXPECT_EQ(cache.Get(*red, 10, 10), r10);
    EXPECT_EQ(cache.rasterCount(), 1u);
    EXPECT_NE(cache.Get(*blue, 10, 10), r10);
    EXPECT_EQ(cache.rasterCount(), 2u);
    cache.Get(*red, 10, 10);  // red is now the most recent
    cache.Get(*red, 20, 20);  // evicts blue
    EXPECT_EQ(cache.size(), 2u);
    // Still a hit, which shows that the 20 x 20 raster pushed out blue and not this one; the count
    // stays at 3. Blue then has to be made anew, as the fourth.
    cache.Get(*red, 10, 10);
    EXPECT_EQ(cache.rasterCount(), 3u);
    cache.Get(*blue, 10, 10);
    EXPECT_EQ(cache.rasterCount(), 4u);
    // A side of zero gives no texture, so callers must be ready for null.
    EXPECT_EQ(cache.Get(*red, 0, 10), nullptr);
}

// Zero stays zero, but 0.3 becomes 1, so that something thin still gets a pixel. Large sizes fall
// on a coarser grid (101 gives 102, 1000 gives 1008) and end at the maximum.
TEST(TextureCache, RasterSizesAreExactWhenSmallAndCoarseWhenLarge) {
    struct Case {
        float drawn;
        int raster;
    };
    const Case cases[] = {{0.f, 0}, {0.3f, 1}, {10.4f, 10}, {64.f, 64}, {100.4f, 100}, {101.f, 102},
                          {1000.f, 1008}, {1920.f, 1920}, {99999.f, TextureCache::maxRasterSize}};
    for (const Case& c : cases) EXPECT_EQ(TextureCache::RasterSize(c.drawn), c.raster) << c.drawn;
    // A scale animation from 1 to 1.2 over 300 px needs only a few rasters.
    std::set<int> sizes;
    // 61 steps from 300 to 360 px; with exact sizes nearly each step would need a raster of its
    // own.
    for (int i = 0; i <= 60; ++i) sizes.insert(TextureCache::RasterSize(300.f * (1.f + 0.2f * float(i) / 60.f)));
    EXPECT_LE(sizes.size(), 10u);
}

// The pixels of a texture, copied onto the backend's picture and read back.
std::vector<Uint32> PixelsOf(SDL_Renderer* renderer, TextureCache::Raster r) {
    // A raster without a texture reads as all zeros. The renderer's target must be at least as
    // large as the raster, as the 128 x 128 backend is for 96 x 72.
    std::vector<Uint32> px(size_t(r.width) * size_t(r.height), 0);
    if (!r.texture) return px;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    // Without blending the copy carries the texture's own colour and alpha over unchanged, so
    // translucent pixels can be compared too. The blend mode is set back afterwards because the
    // cache still owns the texture and may hand it out again.
    SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_NONE);
    const SDL_Rect at{0, 0, r.width, r.height};
    SDL_RenderCopy(renderer, r.texture, nullptr, &at);
    SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
    SDL_RenderReadPixels(renderer, &at, SDL_PIXELFORMAT_ARGB8888, px.data(), r.width * 4);
    return px;
}

// A picture with soft edges and a gradient, drawn at another aspect than its own.
std::shared_ptr<const Sprite> Scenery() {
    return Sprite::FromSvg("test/scenery", R"svg(<svg width="200" height="100"><defs>
        <linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#3a8fd9"/>
        <stop offset="1" stop-color="#f29a2e"/></linearGradient></defs>
        <rect width="200" height="100" fill="url(#g)"/>
        <circle cx="60" cy="50" r="30" fill="#fff" fill-opacity="0.7"/></svg>)svg");
}

// Each case draws once from an empty cache for the wanted pixels, then prepares and draws in a
// second cache. A tint does not call for a new raster, nor does a finish asked of an unfinished
// one; a raster already stretched to 96 x 72 cannot serve 90 x 70 or the plain 96 x 64, so the
// count goes to 2.
TEST(TextureCachePrepared, APreparedRasterIsTheOneDrawingWouldHaveMadeAndIsMadeOnce) {
    HeadlessBackend backend(128, 128);
    ASSERT_TRUE(backend.ok());
    auto picture = Scenery();
    struct Case {
        const char* what;
        TextureCache::Finish preparedFor, drawn;
        bool madeAgain;
    };
    const Case cases[] = {
        {"finished as expected", {96, 72}, {96, 72}, false},
        {"tinted when drawn", {96, 72}, {96, 72, {255, 255, 255, 128}}, false},
        {"stretched for another size", {96, 72}, {90, 70}, true},
        {"drawn as rasterised", {96, 72}, {}, true},
        {"prepared as rasterised", {}, {96, 72}, false},
    };
    for (const Case& c : cases) {
        TextureCache direct(backend.renderer());
        const std::vector<Uint32> want = PixelsOf(backend.renderer(), direct.GetRaster(*picture, 96, 64, c.drawn));

        TextureCache cache(backend.renderer());
        cache.Prepare(*picture, 96, 64, c.preparedFor.width, c.preparedFor.height);
        EXPECT_EQ(cache.preparedCount(), 1u) << c.what;
        const TextureCache::Raster got = cache.GetRaster(*picture, 96, 64, c.drawn);
        // Drawing takes the prepared raster out of the waiting ones, whether or not it could be
        // used.
        EXPECT_EQ(cache.preparedCount(), 0u) << c.what;
        EXPECT_EQ(cache.rasterCount(), c.madeAgain ? 2u : 1u) << c.what;
        EXPECT_EQ(got.opaque, direct.GetRaster(*picture, 96, 64, c.drawn).opaque) << c.what;
        EXPECT_TRUE(PixelsOf(backend.renderer(), got) == want) << c.what;
    }
}

TEST(TextureCachePrepared, WhatNoFrameAsksForGoesAndAHeldRasterOutlivesTheSceneChange) {
    HeadlessBackend backend(64, 64);
    ASSERT_TRUE(backend.ok());
    auto picture = Scenery();
    auto other = RenderTest::Box("#20a040", 10, 10);
    TextureCache cache(backend.renderer());
    uint64_t frame = 0;
    // Plays n frames that draw only the given sprite, on the frame number shared with the rest of
    // the test.
    auto frames = [&](uint64_t n, const std::shared_ptr<const Sprite>& drawn) {
        for (uint64_t i = 0; i < n; ++i) {
            cache.MarkFrame(++frame);
            cache.Hold(true);
            if (drawn) cache.Get(*drawn, 10, 10);
            cache.Hold(false);
        }
    };
    // Held by the scene that is leaving (the world shown behind a menu) and
    // prepared for the next one: the change of scene keeps it.
    cache.MarkFrame(++frame);
    SDL_Texture* held = cache.Get(*picture, 10, 10);
    cache.Prepare(*picture, 10, 10);
    cache.Prepare(*picture, 40, 20);  // never drawn
    // Only the 40 x 20 one waits: the 10 x 10 raster is already a texture, so preparing it makes
    // nothing new.
    EXPECT_EQ(cache.preparedCount(), 1u);
    frames(3, other);
    // The picture was last drawn in frame 1 and this is frame 4, so only its being prepared keeps
    // it here.
    cache.DropUnusedSince(frame);
    EXPECT_EQ(cache.Get(*picture, 10, 10), held);
    // The picture at two sizes and the box; the one never drawn counts as well.
    EXPECT_EQ(cache.rasterCount(), 3u);

    // One frame more than a prepared raster may wait. The picture, last fetched before these
    // frames, is dropped by the call after them.
    frames(TextureCache::preparedFrames + 1, other);
    EXPECT_EQ(cache.preparedCount(), 0u);
    cache.DropUnusedSince(frame);
    EXPECT_EQ(cache.size(), 1u);  // the box alone
}

// The first block has no expectation: it passes if destroying the cache with a large raster still
// waiting ends cleanly.
TEST(TextureCachePrepared, AnUntakenRasterIsFreedWhenTheCacheGoesEvenMidWay) {
    HeadlessBackend backend(64, 64);
    ASSERT_TRUE(backend.ok());
    auto picture = Scenery();
    {
        TextureCache cache(backend.renderer());
        cache.Prepare(*picture, 2000, 1000);  // still drawing when the cache goes
    }
    TextureCache cache(backend.renderer());
    cache.Prepare(*picture, 200, 100);
    cache.Clear();  // the system asked for memory back
    EXPECT_EQ(cache.preparedCount(), 0u);
}

TEST(TextCache, TextsNotDrawnForAWhileGoAndTheOnesDrawnStay) {
    HeadlessBackend backend(16, 16);
    ASSERT_TRUE(backend.ok());
    TextCache texts(backend.renderer());
    auto frame = [&texts](std::initializer_list<const char*> drawn) {
        texts.Hold(true);
        for (const char* t : drawn) texts.Get(t, "", false, 12, 0, 0, TextCache::Align::Left);
        texts.Hold(false);
    };
    // A clock: a new text every second, and a title drawn all along.
    SDL_Texture* title = nullptr;
    for (int second = 0; second < 10; ++second) {
        const std::string clock = "00:0" + std::to_string(second);
        for (int f = 0; f < 60; ++f) frame({"Title", clock.c_str()});
        if (second == 0) title = texts.Get("Title", "", false, 12, 0, 0, TextCache::Align::Left).texture;
        // The title and at most four clock texts. Were nothing dropped, the tenth second would
        // reach eleven.
        EXPECT_LE(texts.size(), 5u) << second;
    }
    // The same texture as in the first second: being drawn in each frame kept the title from being
    // dropped and made again.
    EXPECT_EQ(texts.Get("Title", "", false, 12, 0, 0, TextCache::Align::Left).texture, title);
    for (uint64_t f = 0; f < 2 * TextCache::unusedFrames; ++f) frame({"Title"});
    EXPECT_EQ(texts.size(), 1u);
}

}  // namespace

namespace {
class LowMemory : public RenderTest {};

TEST_F(LowMemory, DropsTheTexturesAndTheNextFrameDrawsThemAgain) {
    auto box = Box("#20a040", 200, 200);
    StartDrawnIn(320, 240, [box] {
        MakeCamera();
        SceneObject::Create("Box")->Add<SpriteRenderer>()->sprite = box;
    });
    Frames(1);
    TextureCache& cache = backend->scene().textures();
    ASSERT_GT(cache.size(), 0u);
    const size_t rasters = cache.rasterCount();
    const unsigned drawn = backend->PixelAt(160, 120);

    // With rendering off, the frame that handles the event cannot fill the cache again before its
    // size is checked.
    engine.SetRendering(false);
    engine.PushAppEvent(AppEvent::LowMemory);
    Frames(1);
    EXPECT_EQ(cache.size(), 0u);
    engine.SetRendering(true);
    Frames(1);
    EXPECT_GT(cache.size(), 0u);
    // A higher count shows that the box was rasterised anew and not kept somewhere.
    EXPECT_GT(cache.rasterCount(), rasters);
    EXPECT_EQ(backend->PixelAt(160, 120), drawn);
}
}  // namespace
