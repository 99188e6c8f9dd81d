#include <cstdlib>

#include "core/Ads.h"
#include "tests/render/RenderFixture.h"

namespace {

// The overlay covers world and UI alike; its skip button is drawn where the
// ads service hit-tests it.
TEST_F(RenderTest, AdvertisementCoversTheScreenAndShowsSkipWhereItIsPressed) {
    Advertisement::Reset();
    StartDrawnIn(960, 540, [] {
        MakeCamera(5.f)->GetComponent<Camera>()->backgroundColor = Color::Hex(0xFF0000);
        GameObject* cv = MakeCanvas();
        RectTransform* r = MakeRect("Bright", cv->transform());
        r->Stretch();
        r->gameObject()->AddComponent<Image>()->color = Color::Hex(0x00FF00);
    });
    Advertisement::Initialize("test", true);
    Advertisement::SetMode(AdsMode::Ready);
    Advertisement::Show("video");
    Frames(96);  // 1.5 s: the skip button is up
    const AdsOverlayView v = Advertisement::overlay();
    ASSERT_TRUE(v.visible);
    ASSERT_TRUE(v.skipVisible);
    if (const char* out = std::getenv("ARCHERY_ADS_PNG")) backend->SaveScreenshot(out, nullptr);

    const unsigned corner = backend->PixelAt(5, 5);
    EXPECT_LT(corner & 0xFF, 0x20u);
    EXPECT_LT((corner >> 8) & 0xFF, 0x20u);
    EXPECT_LT((corner >> 16) & 0xFF, 0x20u);
    // The button's edge (its label sits in the middle) is light.
    EXPECT_EQ(backend->PixelAt(int(v.skipX + 4.f), int(v.skipY + 4.f)), 0xEDEDEDu);
    Advertisement::Reset();
    engine.SetSuspended(false);
}

}  // namespace
