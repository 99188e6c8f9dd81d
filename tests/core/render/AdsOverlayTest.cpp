#include <cstdlib>

#include "core/ads/AdsService.h"
#include "tests/core/render/RenderFixture.h"

namespace {

// The overlay covers world and UI alike; its skip button is drawn where the
// ads service hit-tests it.
TEST_F(RenderTest, AnAdCoversTheScreenAndShowsSkipWhereItIsPressed) {
    AdsService::Reset();
    StartDrawnIn(960, 540, [] {
        MakeCamera(5.f)->Find<Camera>()->backgroundColor = Color::Hex(0xFF0000);
        SceneObject* cv = MakeCanvas();
        UiRect* r = MakeRect("Bright", cv->transform());
        r->Stretch();
        r->sceneObject()->Add<Image>()->color = Color::Hex(0x00FF00);
    });
    AdsService::Initialize("test", true);
    AdsService::SetMode(AdsMode::Ready);
    AdsService::Show("video");
    Frames(96);  // 1.5 s: the skip button is up
    const AdsOverlayView v = AdsService::overlay();
    ASSERT_TRUE(v.visible);
    ASSERT_TRUE(v.skipVisible);
    if (const char* out = std::getenv("ARCHERY_ADS_PNG")) backend->SaveScreenshot(out, nullptr);

    const unsigned corner = backend->PixelAt(5, 5);
    EXPECT_LT(corner & 0xFF, 0x20u);
    EXPECT_LT((corner >> 8) & 0xFF, 0x20u);
    EXPECT_LT((corner >> 16) & 0xFF, 0x20u);
    // The button's edge (its label sits in the middle) is light.
    EXPECT_EQ(backend->PixelAt(int(v.skipX + 4.f), int(v.skipY + 4.f)), 0xEDEDEDu);
    AdsService::Reset();
    engine.SetSuspended(false);
}

}  // namespace
