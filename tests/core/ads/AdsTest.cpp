// The local ads service: outcomes per mode, the overlay, and suspension.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ads/AdsService.h"
#include "core/Engine.h"
#include "core/input/Input.h"
#include "core/objects/Scene.h"
#include "core/time/GameTime.h"
#include "core/ui/Ui.h"

namespace {
// A power of two, so frame times add up without rounding: 64 frames are exactly one second and 32
// exactly half.
constexpr float kFrame = 1.f / 64.f;

// Writes every notification as one line; `engine` tells whether the game was
// already resumed when the result came.
struct Listener final : AdsServiceListener {
    std::vector<std::string> heard;
    void OnAdsReady(const std::string& p) override { heard.push_back("ready " + p); }
    void OnAdsDidError(const std::string&) override { heard.push_back("error"); }
    void OnAdsDidStart(const std::string& p) override { heard.push_back("start " + p); }
    void OnAdFinished(const std::string& p, AdOutcome r) override {
        // Indexed by the numeric value of AdOutcome, so the order must follow the enum: 0 failed,
        // 1 skipped, 2 finished.
        static const char* names[] = {"failed", "skipped", "finished"};
        heard.push_back(std::string(names[int(r)]) + " " + p +
                        (Engine::current().suspended() ? " while suspended" : ""));
    }
};

class PauseWatcher final : public Behaviour {
public:
    // Null until the scene builder fills it in right after Add. OnAppPause does not check it, so
    // it must be set before the first pause arrives.
    std::vector<bool>* pauses = nullptr;
    void OnAppPause(bool paused) override { pauses->push_back(paused); }
};

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The service is static and carries its state from one test to the next, so each test
        // starts by clearing it.
        AdsService::Reset();
        // The registered builder runs outside this function's scope, so it holds a plain pointer
        // to the fixture's vector, copied by value.
        auto* log = &pauses;
        Scenes::Register("AdsScene", [log] {
            SceneObject::Create("Watcher")->Add<PauseWatcher>()->pauses = log;
        });
        ASSERT_TRUE(engine.LoadFirstScene("AdsScene"));
        AdsService::AddListener(&listener);
        AdsService::Initialize("1234567", true);
    }
    void TearDown() override { AdsService::Reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    // Both events are queued before the frame runs, so press and release are handled in the same
    // frame. Each call also moves time on by 1/64 s, which counts towards the overlay's countdown.
    void Press(float x, float y) {
        engine.PushPointer({PointerEvent::Type::Down, PointerDevice::Mouse, {x, y}});
        engine.PushPointer({PointerEvent::Type::Up, PointerDevice::Mouse, {x, y}});
        engine.Frame(kFrame);
    }
    // Reads the overlay afresh and aims at the middle of the button. It does not look at
    // skipVisible, so a test can also press the spot before the button appears.
    void PressSkip() {
        const AdsOverlayView v = AdsService::overlay();
        Press(v.skipX + v.skipW / 2, v.skipY + v.skipH / 2);
    }

    // Members are destroyed in reverse order, so the engine goes first and its behaviours can
    // still write here while they shut down.
    std::vector<bool> pauses;
    Listener listener;
    Engine engine;
};
using Heard = std::vector<std::string>;
}  // namespace

TEST_F(AdsTest, ImmediateModesReportTheirResultOnTheNextFrameWithoutAnOverlay) {
    struct Case {
        AdsMode mode;
        bool ready;
        Heard heard;
    } cases[] = {
        {AdsMode::Finish, true, {"start video", "finished video"}},
        {AdsMode::Skip, true, {"start video", "skipped video"}},
        {AdsMode::Fail, true, {"error", "failed video"}},
        {AdsMode::None, false, {"error", "failed video"}},
    };
    // All modes run against one engine and one listener, so what was heard has to be cleared for
    // each case.
    for (const Case& c : cases) {
        listener.heard.clear();
        AdsService::SetMode(c.mode);
        // Fail still counts as ready and breaks only when shown, while None is not ready at all.
        // Both end in the same two notifications.
        EXPECT_EQ(AdsService::IsReady("video"), c.ready);
        AdsService::Show("video");
        EXPECT_FALSE(AdsService::isShowing());
        EXPECT_TRUE(listener.heard.empty());  // reported later, as a real service would
        Frames(1);
        EXPECT_EQ(listener.heard, c.heard) << int(c.mode);
    }
    EXPECT_TRUE(pauses.empty());
}

TEST_F(AdsTest, TheOverlaySuspendsTheGameAndFinishesWhenTheCountdownEnds) {
    Frames(1);
    const float gameTime = GameTime::sinceStart();
    AdsService::Show("rewardedVideo");
    EXPECT_TRUE(AdsService::isShowing());
    EXPECT_TRUE(engine.suspended());
    EXPECT_EQ(pauses, std::vector<bool>{true});
    EXPECT_EQ(listener.heard, Heard{"start rewardedVideo"});

    AdsOverlayView v = AdsService::overlay();
    EXPECT_TRUE(v.visible);
    EXPECT_FLOAT_EQ(v.secondsLeft, AdsService::videoSeconds);
    EXPECT_FALSE(v.skipVisible);
    // 32 frames take half a second off the countdown, while the game clock must not move at all.
    Frames(32);
    EXPECT_FLOAT_EQ(AdsService::overlay().secondsLeft, AdsService::videoSeconds - 0.5f);
    EXPECT_EQ(GameTime::sinceStart(), gameTime);

    // The 32 frames already spent are taken off the full length, so the last frame of this run is
    // the one that brings the countdown to zero.
    Frames(int(AdsService::videoSeconds * 64) - 32);
    EXPECT_FALSE(AdsService::isShowing());
    EXPECT_FALSE(engine.suspended());
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(listener.heard, (Heard{"start rewardedVideo", "finished rewardedVideo"}));
    Frames(1);
    EXPECT_GT(GameTime::sinceStart(), gameTime);
}

TEST_F(AdsTest, TheSkipButtonWorksOnlyAfterASecondAndTheOverlayTakesEveryPress) {
    // Binds an action to the left mouse button and counts its starts, which shows whether a press
    // got past the overlay.
    auto input = ActionSet::FromJson(R"({"maps": [{"name": "Mouse",
        "actions": [{"name": "Down", "type": "Button"}],
        "bindings": [{"path": "<Mouse>/leftButton", "interactions": "Press", "action": "Down"}]}]})");
    input->Enable();
    int gamePresses = 0;
    input->FindActionMap("Mouse").FindAction("Down").AddStarted([&](ActionContext&) { ++gamePresses; });

    AdsService::Show("rewardedVideo");
    const AdsOverlayView early = AdsService::overlay();
    EXPECT_FALSE(early.skipVisible);
    PressSkip();  // where the button will be: nothing there yet
    EXPECT_TRUE(AdsService::isShowing());

    // PressSkip has already run one frame, so 65 frames have passed here, just over the second
    // after which the button shows.
    Frames(64);
    const AdsOverlayView v = AdsService::overlay();
    ASSERT_TRUE(v.skipVisible);
    EXPECT_GT(v.skipW, 0.f);
    EXPECT_LE(v.skipX + v.skipW, float(engine.screenWidth()));
    Press(10.f, 10.f);  // outside the button
    EXPECT_TRUE(AdsService::isShowing());
    PressSkip();
    EXPECT_FALSE(AdsService::isShowing());
    EXPECT_FALSE(engine.suspended());
    EXPECT_EQ(listener.heard, (Heard{"start rewardedVideo", "skipped rewardedVideo"}));
    // Three presses were made under the overlay, and even the one that closed it must not leak
    // into the game.
    EXPECT_EQ(gamePresses, 0);

    Press(10.f, 10.f);  // the game hears presses again
    EXPECT_EQ(gamePresses, 1);
}

TEST_F(AdsTest, ServiceStateAndModeNames) {
    AdsService::Show("video");
    // The second request is refused while the first video goes on. Its failure therefore carries
    // "while suspended": the first one still holds the game.
    AdsService::Show("video");  // one at a time
    Frames(1);
    EXPECT_EQ(listener.heard, (Heard{"start video", "error", "failed video while suspended"}));
    AdsService::RemoveListener(&listener);
    // Long enough for the first video to end. Its "finished" is not heard any more, so the count
    // stays at three.
    Frames(int(AdsService::videoSeconds * 64));
    EXPECT_EQ(listener.heard.size(), 3u);

    AdsService::Reset();
    EXPECT_FALSE(AdsService::isInitialized());
    EXPECT_FALSE(AdsService::IsReady("video"));  // the service was never started

    struct Case {
        const char* text;
        bool ok;
        AdsMode mode;
    } cases[] = {{"ready", true, AdsMode::Ready}, {"none", true, AdsMode::None}, {"fail", true, AdsMode::Fail},
                 {"skip", true, AdsMode::Skip},   {"finish", true, AdsMode::Finish}, {"Finish", false, AdsMode::Ready},
                 {"", false, AdsMode::Ready}};
    for (const Case& c : cases) {
        // Ready is also what the refused texts are expected to leave here. Matching is by exact
        // case: "finish" is accepted, "Finish" and the empty text are not.
        AdsMode mode = AdsMode::Ready;
        EXPECT_EQ(AdsService::ParseAdsMode(c.text, &mode), c.ok) << c.text;
        EXPECT_EQ(mode, c.mode) << c.text;
    }
}

TEST_F(AdsTest, AVideoWaitsWhileTheAppIsAwayAndTheGameStaysSuspendedUntilItEnds) {
    AdsService::Show("rewardedVideo");
    Frames(64);
    const float left = AdsService::overlay().secondsLeft;
    engine.PushAppEvent(AppEvent::Background);
    // Thirty seconds of frames pass in the background, and the countdown must not lose any of
    // them.
    Frames(64 * 30);
    EXPECT_FLOAT_EQ(AdsService::overlay().secondsLeft, left);  // nobody watched it
    engine.PushAppEvent(AppEvent::Foreground);
    Frames(1);
    EXPECT_TRUE(AdsService::isShowing());
    EXPECT_TRUE(engine.suspended());
    // The game was already suspended by the video, so going to the background and back adds no
    // further pause notification. The single "false" comes when the video ends, not when the app
    // returns.
    EXPECT_EQ(pauses, std::vector<bool>{true});
    // These frames cover the whole remaining time by themselves, and the one run after the return
    // to the foreground comes on top.
    Frames(int(left * 64));
    EXPECT_FALSE(AdsService::isShowing());
    EXPECT_FALSE(engine.suspended());
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(listener.heard, (Heard{"start rewardedVideo", "finished rewardedVideo"}));
}

TEST_F(AdsTest, TheSkipButtonSitsInsideTheSafeArea) {
    // The third value is taken off the right edge and the fourth off the bottom, as the two bounds
    // below show.
    UiSystem::SetSafeArea({0.f, 0.f, 90.f, 40.f});
    AdsService::Show("rewardedVideo");
    Frames(64);
    const AdsOverlayView v = AdsService::overlay();
    EXPECT_LE(v.skipX + v.skipW, float(engine.screenWidth()) - 90.f);
    EXPECT_LE(v.skipY + v.skipH, float(engine.screenHeight()) - 40.f);
    Press(v.skipX + v.skipW / 2, v.skipY + v.skipH / 2);
    EXPECT_FALSE(AdsService::isShowing());
    // The safe area is set through a static call and would otherwise carry over into later tests.
    UiSystem::SetSafeArea({});
}
