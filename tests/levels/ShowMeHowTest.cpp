// "Show me how": offered on the start panel after the third lost try at a
// level in a row and always on the pause panel; the drag it shows, made as
// shown at the moment shown, hits the centre on a 16:9 screen and a wider one.
// A narrower screen squeezes the arena, where that drag would miss: there it
// is never offered.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/Persistent.h"
#include "core/Engine.h"
#include "core/objects/Scene.h"
#include "core/platform/Application.h"
#include "core/platform/Log.h"
#include "core/render/Render.h"
#include "core/time/GameTime.h"
#include "core/ui/Ui.h"
#include "data/DataManager.h"
#include "play/GameController.h"
#include "play/ShowMeHow.h"
#include "tests/TempDir.h"

namespace {

// One screen to test on, and whether its shape lets the hint be offered there.
struct ScreenSize {
    int width, height;
    bool offered;
};

class ShowMeHowTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    static constexpr float kDt = 1.f / 60.f;
    std::filesystem::path dataDir = MakeTempDir("archery-show-me-how");
    Engine engine;

    void SetUp() override {
        Application::SetDataFolder(dataDir.string());
        Application::SetPlatform(Platform::Other);  // no second chance: a loss ends the try
        DataManager::ResetForTests();
        // The count of lost tries is reached through static calls and does not belong to this
        // fixture's engine, so it is cleared before and after each test to keep losses from
        // carrying over.
        ShowMeHow::ForgetTries();
        Log::SetQuiet(true);
        engine.SetScreenSize(GetParam().width, GetParam().height);
        RegisterContent();
    }
    void TearDown() override {
        ShowMeHow::ForgetTries();
        DataManager::ResetForTests();
        Log::SetQuiet(false);
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
    // Half a second is short enough to leave the start panel up, which the tests look at before
    // play begins.
    void Start(const std::string& scene) {
        ASSERT_TRUE(engine.LoadFirstScene(scene));
        EnsurePersistentObjects();
        engine.RunFor(0.5f, kDt);
    }
    void RunUntilPlaying() {
        // Waits at most 300 frames, five seconds of game time, so a countdown that never ends
        // fails the assertion instead of hanging.
        for (int i = 0; i < 60 * 5 && !GameController::IsPlaying(); ++i) engine.Frame(kDt);
        ASSERT_TRUE(GameController::IsPlaying());
    }
    // Runs out the clock, then tries again through the game-over panel's button.
    void LoseAndRetry() {
        RunUntilPlaying();
        // Emptying the clock by hand saves playing out the level's time. It needs a running try,
        // hence the wait above, and the next frames turn it into a loss.
        GameController::instance->timeLeft = 0;
        engine.RunFor(0.2f, kDt);
        ASSERT_EQ(GameController::instance->state(), GameController::GState::OVER);
        ASSERT_TRUE(Tap("Restart"));
        engine.RunFor(2.f, kDt);  // the fade and the new scene's first frames
    }
    static std::vector<UiElement> Visible() { return UiSystem::VisibleElements(); }
    static bool Shown(const std::string& name) {
        const auto v = Visible();
        return std::any_of(v.begin(), v.end(), [&](const UiElement& e) { return e.name == name; });
    }
    // Presses and releases at the element's centre within a single frame. Returns false when
    // nothing of that name is visible. The loop walks a copy of the element list, so the frame may
    // change the screen meanwhile.
    bool Tap(const std::string& name) {
        for (const UiElement& e : Visible()) {
            if (e.name != name) continue;
            const Vector2 at{e.rect.x + e.rect.width * 0.5f, e.rect.y + e.rect.height * 0.5f};
            engine.PushPointer({PointerEvent::Type::Down, PointerDevice::Mouse, at});
            engine.PushPointer({PointerEvent::Type::Up, PointerDevice::Mouse, at});
            engine.Frame(kDt);
            return true;
        }
        return false;
    }
    // Looked up anew on each call, because a retry loads a new scene with its own ShowMeHow
    // object.
    static ShowMeHow& Hint() {
        SceneObject* go = Scenes::activeScene()->Find("ShowMeHow");
        EXPECT_NE(go, nullptr);
        return *go->Find<ShowMeHow>();
    }
    // The hint keeps its drag in world coordinates while pointer events use screen ones, so the
    // conversion depends on the screen size under test.
    static Vector2 OnScreen(Vector2 world) { return Camera::main()->WorldToScreen({world.x, world.y, 0.f}).xy(); }
    // Makes the shown drag at the shown moments, as a player copying it would.
    void CopyTheShownDrag() {
        ShowMeHow& hint = Hint();
        // Positions and times are read before any frame runs, so the drag follows what was shown
        // even if the hint changes during it.
        const Vector2 press = OnScreen(hint.press), pull = OnScreen(hint.pull);
        const float pressAt = hint.PressTime(), releaseAt = hint.ReleaseTime();
        // The press must still lie ahead; otherwise the drag would start late and the shot would
        // not be the one shown.
        ASSERT_LT(GameTime::sinceStart(), pressAt);
        bool pressed = false, moved = false;
        // The half-frame margin picks the frame nearest to the shown moment despite rounding. For
        // a moment of 2.0 s the threshold is about 1.9917 s: a clock at 1.9999 passes, while one
        // frame earlier, 1.9833, still waits.
        while (GameTime::sinceStart() < releaseAt - kDt * 0.5f) {
            if (!pressed && GameTime::sinceStart() >= pressAt - kDt * 0.5f) {
                engine.PushPointer({PointerEvent::Type::Down, PointerDevice::Mouse, press});
                pressed = true;
            } else if (pressed && !moved) {
                // The move goes out one frame after the press, and the pointer then rests at the
                // pull point until the release.
                engine.PushPointer({PointerEvent::Type::Move, PointerDevice::Mouse, pull});
                moved = true;
            }
            engine.Frame(kDt);
        }
        engine.PushPointer({PointerEvent::Type::Up, PointerDevice::Mouse, pull});
        // Gives the arrow time to fly and be scored before the caller reads the result.
        engine.RunFor(1.5f, kDt);
    }
};

TEST_P(ShowMeHowTest, AfterThreeLossesTheStartPanelOffersItAndTheShownDragHitsTheCentre) {
    Start("Level03");
    // The offer must be absent before each loss up to the last one needed, so it cannot come a try
    // too early.
    for (int loss = 1; loss <= ShowMeHow::triesBeforeOffer; ++loss) {
        EXPECT_FALSE(Shown("showMeHowOffer")) << "before loss " << loss;
        LoseAndRetry();
        if (GetParam().offered) {
            EXPECT_EQ(ShowMeHow::FailsInARow(3), loss);
        }
    }
    ASSERT_FALSE(GameController::IsPlaying());  // the countdown of the fourth try
    if (!GetParam().offered) {
        EXPECT_FALSE(Shown("showMeHowOffer"));
        return;
    }
    ASSERT_TRUE(Tap("showMeHowOffer"));
    EXPECT_FALSE(Shown("showMeHowOffer"));
    ASSERT_TRUE(Hint().showing());
    EXPECT_TRUE(Hint().hand->sceneObject()->isActiveInTree());
    EXPECT_TRUE(Hint().boardMark->sceneObject()->isActiveInTree());
    // Zero before the drag and one after it show that the copied shot itself hit the centre.
    EXPECT_EQ(GameController::instance->centerShoot, 0);
    RunUntilPlaying();
    CopyTheShownDrag();
    EXPECT_EQ(GameController::instance->centerShoot, 1);
    EXPECT_FALSE(Hint().showing());  // gone with the shot
}

TEST_P(ShowMeHowTest, ThePausePanelOffersItAtAnyTryAndPlayGoesOn) {
    Start("Level06");
    // With no losses yet, the start panel offers nothing on any of the screens, so the pause panel
    // is the only way in here.
    EXPECT_FALSE(Shown("showMeHowOffer"));
    RunUntilPlaying();
    engine.RunFor(0.2f, kDt);
    ASSERT_TRUE(Tap("pauseButton"));
    ASSERT_TRUE(Shown("ResumeGame"));
    if (!GetParam().offered) {
        EXPECT_FALSE(Shown("showMeHowButton"));
        return;
    }
    ASSERT_TRUE(Tap("showMeHowButton"));
    // Checked right after the tap's single frame: the button closes the pause panel and resumes
    // play itself, with no tap on ResumeGame.
    EXPECT_TRUE(GameController::IsPlaying());
    EXPECT_FALSE(Shown("ResumeGame"));
    EXPECT_TRUE(Hint().showing());
}

// The ratios are about 1.78, 2.17 and 1.33; only the last is narrower than 16:9, and there both
// tests end early once the offer is found absent.
INSTANTIATE_TEST_SUITE_P(Screens, ShowMeHowTest,
                         ::testing::Values(ScreenSize{1920, 1080, true}, ScreenSize{2340, 1080, true},
                                           ScreenSize{1440, 1080, false}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
