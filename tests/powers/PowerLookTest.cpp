// Each power shows on screen while it lasts: the targets shield on every
// board, frost on every board while frozen, the slow-motion tint, the centre
// shot's lit centres. With ARCHERY_POWERS_PNG=DIR the moments are also saved
// as pictures (DIR/power-NAME-WxH.png) to look at.

#include <cstdlib>
#include <string>

#include "arena/RingFlash.h"
#include "core/headless/HeadlessBackend.h"
#include "powers/PowerLook.h"
#include "tests/powers/LevelSceneFixture.h"

namespace {

class PowerLookTest : public LevelSceneTest {
protected:
    // Every object of that name in the level, shown or not, and how many are shown.
    std::pair<int, int> Count(const std::string& name) const {
        int all = 0, shown = 0;
        std::vector<Transform*> stack;
        for (SceneObject* root : engine->activeScene()->rootObjects()) stack.push_back(root->transform());
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            if (t->sceneObject()->name == name) {
                ++all;
                shown += t->sceneObject()->isActiveInTree() ? 1 : 0;
            }
            for (Transform* c : t->children()) stack.push_back(c);
        }
        return {all, shown};
    }
    void Picture(HeadlessBackend& backend, const std::string& what) {
        const char* dir = std::getenv("ARCHERY_POWERS_PNG");
        if (!dir || !*dir) return;
        backend.Render();
        backend.SaveScreenshot(std::string(dir) + "/power-" + what + "-" + std::to_string(backend.width()) + "x" +
                                   std::to_string(backend.height()) + ".png",
                               nullptr);
    }
};

TEST_F(PowerLookTest, EachPowerShowsOnEveryBoardWhileItLasts) {
    for (const int width : {1920, 2340}) {
        SCOPED_TRACE(width);
        Start(OffersAllFive, "Level02");
        if (HasFatalFailure()) return;
        auto owned = std::make_unique<HeadlessBackend>(width, 1080);
        HeadlessBackend& backend = *owned;
        engine->SetBackend(std::move(owned));
        engine->SetRendering(false);
        Frames(2);
        const int boards = Count("Frost").first;
        ASSERT_GT(boards, 0);

        ASSERT_TRUE(Tap("targetsShieldButton"));
        Seconds(0.5f);
        EXPECT_EQ(Count("TargetShield").second, boards);
        Picture(backend, "shield");

        ASSERT_TRUE(Tap("freezeAllButton"));
        Seconds(0.5f);
        EXPECT_EQ(Count("Frost").second, boards);
        Picture(backend, "freeze");

        ASSERT_TRUE(Tap("slowMotionButton"));
        Seconds(0.5f);
        EXPECT_EQ(Count("SlowMotionTint").second, 1);
        Picture(backend, "slow");

        ASSERT_TRUE(Tap("centerShootButton"));
        Seconds(1.1f);  // the centre shot scores after a second
        EXPECT_EQ(Count("RingLight10").second, boards);
        Picture(backend, "centre");

        Seconds(12.f);  // every power over
        EXPECT_EQ(Count("Frost").second, 0);
        EXPECT_EQ(Count("TargetShield").second, 0);
        EXPECT_EQ(Count("SlowMotionTint").second, 0);
        engine.reset();
    }
}

}  // namespace
