// The home screen at rest: only the chest clock changes, once a second, and
// only the frames where it does are drawn.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/headless/HeadlessBackend.h"
#include "core/sdl/SceneRenderer.h"
#include "tests/menus/HomeSceneFixture.h"

namespace {

class HomeStillScreen : public HomeSceneTest {};

TEST_F(HomeStillScreen, DrawsAFrameOnlyWhenTheClockShowsTheNextSecond) {
    auto owned = std::make_unique<HeadlessBackend>(640, 360);
    ASSERT_TRUE(owned->ok()) << owned->error();
    HeadlessBackend* backend = owned.get();
    engine.SetBackend(std::move(owned));
    StartHome(3600.0);
    Frames(64 * 2);  // the scene's fade clears
    // Three seconds of the device clock, a quarter second at a time.
    int changes = 0;
    for (int i = 1; i <= 12; ++i) {
        SetClock(0.25 * i + 0.1);
        const std::string before = CountDown();
        const uint64_t drawnBefore = backend->scene().stats().framesDrawn;
        Frames(16);
        const bool changed = CountDown() != before;
        changes += changed;
        EXPECT_EQ(backend->scene().stats().framesDrawn - drawnBefore, changed ? 1u : 0u)
            << "at " << 0.25 * i << " s the clock shows " << CountDown();
    }
    EXPECT_EQ(changes, 3);
}

}  // namespace
