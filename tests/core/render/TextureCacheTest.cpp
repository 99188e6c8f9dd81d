#include <set>

#include "core/sdl/SceneRenderer.h"
#include "core/sdl/TextCache.h"
#include "core/sdl/TextureCache.h"
#include "tests/core/render/RenderFixture.h"

namespace {

TEST(TextureCache, KeepsOneRasterPerPictureAndSizeAndEvictsTheLeastRecent) {
    HeadlessBackend backend(16, 16);
    ASSERT_TRUE(backend.ok());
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
    cache.Get(*red, 10, 10);
    EXPECT_EQ(cache.rasterCount(), 3u);
    cache.Get(*blue, 10, 10);
    EXPECT_EQ(cache.rasterCount(), 4u);
    EXPECT_EQ(cache.Get(*red, 0, 10), nullptr);
}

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
    for (int i = 0; i <= 60; ++i) sizes.insert(TextureCache::RasterSize(300.f * (1.f + 0.2f * float(i) / 60.f)));
    EXPECT_LE(sizes.size(), 10u);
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
        EXPECT_LE(texts.size(), 5u) << second;
    }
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

    engine.SetRendering(false);
    engine.PushAppEvent(AppEvent::LowMemory);
    Frames(1);
    EXPECT_EQ(cache.size(), 0u);
    engine.SetRendering(true);
    Frames(1);
    EXPECT_GT(cache.size(), 0u);
    EXPECT_GT(cache.rasterCount(), rasters);
    EXPECT_EQ(backend->PixelAt(160, 120), drawn);
}
}  // namespace
