// The local ads service: outcomes per mode, the overlay, and suspension.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Ads.h"
#include "core/Engine.h"
#include "core/InputActions.h"
#include "core/Scene.h"
#include "core/Time.h"

namespace {
// A power of two, so frame times add up without rounding: 32 frames are exactly 0.5 s and 64
// exactly 1 s. The countdown checks rely on this.
constexpr float kFrame = 1.f / 64.f;

// Writes every notification as one line; `engine` tells whether the game was
// already resumed when the result came.
struct Listener final : AdsListener {
    std::vector<std::string> heard;
    void OnAdsReady(const std::string& p) override { heard.push_back("ready " + p); }
    void OnAdsDidError(const std::string&) override { heard.push_back("error"); }
    void OnAdsDidStart(const std::string& p) override { heard.push_back("start " + p); }
    void OnAdsDidFinish(const std::string& p, ShowResult r) override {
        // Indexed by the value of ShowResult, so the names must stay in the order of that enum.
        static const char* names[] = {"failed", "skipped", "finished"};
        heard.push_back(std::string(names[int(r)]) + " " + p +
                        (Engine::current().suspended() ? " while suspended" : ""));
    }
};

// Writes to a list owned by the fixture, which has to be set before the first pause: the pointer
// is used without a check.
class PauseWatcher final : public Behaviour {
public:
    std::vector<bool>* pauses = nullptr;
    void OnApplicationPause(bool paused) override { pauses->push_back(paused); }
};

// Starts the service with a listener over a one-object scene. The service is static and is given
// the address of a member, so TearDown resets it while the listener still exists.
class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Advertisement::Reset();
        auto* log = &pauses;
        SceneManager::Register("AdsScene", [log] {
            GameObject::Create("Watcher")->AddComponent<PauseWatcher>()->pauses = log;
        });
        ASSERT_TRUE(engine.LoadFirstScene("AdsScene"));
        Advertisement::AddListener(&listener);
        Advertisement::Initialize("1234567", true);
    }
    void TearDown() override { Advertisement::Reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    // Down and up go into the same frame, which is then run, so a press also moves a countdown on
    // by 1/64 s.
    void Press(float x, float y) {
        engine.PushPointer({PointerEvent::Type::Down, PointerDevice::Mouse, {x, y}});
        engine.PushPointer({PointerEvent::Type::Up, PointerDevice::Mouse, {x, y}});
        engine.Frame(kFrame);
    }
    // Aims at the middle of the button. The overlay gives its place even while the button is
    // hidden, which lets a test press there too early.
    void PressSkip() {
        const AdsOverlayView v = Advertisement::overlay();
        Press(v.skipX + v.skipW / 2, v.skipY + v.skipH / 2);
    }

    // Declared before the engine and so destroyed after it: the watcher's pointer to this list
    // stays valid as long as the scene does.
    std::vector<bool> pauses;
    Listener listener;
    Engine engine;
};
using Heard = std::vector<std::string>;
}  // namespace

TEST_F(AdsTest, ImmediateModesReportTheirResultOnTheNextFrameWithoutAnOverlay) {
    // Fail and None report the same lines and differ in IsReady: a failing ad claims to be ready
    // beforehand, a missing one does not.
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
    for (const Case& c : cases) {
        listener.heard.clear();
        Advertisement::SetMode(c.mode);
        EXPECT_EQ(Advertisement::IsReady("video"), c.ready);
        Advertisement::Show("video");
        EXPECT_FALSE(Advertisement::isShowing());
        EXPECT_TRUE(listener.heard.empty());  // reported later, as a real service would
        Frames(1);
        EXPECT_EQ(listener.heard, c.heard) << int(c.mode);
    }
    // No mode in the table paused the game, as none of them opened the overlay.
    EXPECT_TRUE(pauses.empty());
}

TEST_F(AdsTest, TheOverlaySuspendsTheGameAndFinishesWhenTheCountdownEnds) {
    Frames(1);
    // Taken after a frame has run, so the clock is under way and a later equal reading means that
    // it stood still.
    const float gameTime = Time::time();
    Advertisement::Show("rewardedVideo");
    EXPECT_TRUE(Advertisement::isShowing());
    EXPECT_TRUE(engine.suspended());
    EXPECT_EQ(pauses, std::vector<bool>{true});
    EXPECT_EQ(listener.heard, Heard{"start rewardedVideo"});

    AdsOverlayView v = Advertisement::overlay();
    EXPECT_TRUE(v.visible);
    EXPECT_FLOAT_EQ(v.secondsLeft, Advertisement::videoSeconds);
    EXPECT_FALSE(v.skipVisible);
    // 32 frames are half a second of countdown. The overlay runs on while the game's clock stays
    // exactly where it was.
    Frames(32);
    EXPECT_FLOAT_EQ(Advertisement::overlay().secondsLeft, Advertisement::videoSeconds - 0.5f);
    EXPECT_EQ(Time::time(), gameTime);

    // The rest of the countdown: all its frames at 64 a second, less the 32 already run. The ad
    // has to end on the last of them, not one later.
    Frames(int(Advertisement::videoSeconds * 64) - 32);
    EXPECT_FALSE(Advertisement::isShowing());
    EXPECT_FALSE(engine.suspended());
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(listener.heard, (Heard{"start rewardedVideo", "finished rewardedVideo"}));
    // The ad ended within the previous frame; one more is needed to see the game's clock move
    // again.
    Frames(1);
    EXPECT_GT(Time::time(), gameTime);
}

TEST_F(AdsTest, TheSkipButtonWorksOnlyAfterASecondAndTheOverlayTakesEveryPress) {
    auto input = InputActionAsset::FromJson(R"({"maps": [{"name": "Mouse",
        "actions": [{"name": "Down", "type": "Button"}],
        "bindings": [{"path": "<Mouse>/leftButton", "interactions": "Press", "action": "Down"}]}]})");
    input->Enable();
    int gamePresses = 0;
    // Counts the presses that reach the game through its input actions, the way a real control
    // would hear them.
    input->FindActionMap("Mouse").FindAction("Down").AddStarted([&](CallbackContext&) { ++gamePresses; });

    Advertisement::Show("rewardedVideo");
    const AdsOverlayView early = Advertisement::overlay();
    EXPECT_FALSE(early.skipVisible);
    PressSkip();  // where the button will be: nothing there yet
    EXPECT_TRUE(Advertisement::isShowing());

    // The early press has used one frame, so 65 frames have passed by now, just over the second
    // that the button waits.
    Frames(64);
    const AdsOverlayView v = Advertisement::overlay();
    ASSERT_TRUE(v.skipVisible);
    EXPECT_GT(v.skipW, 0.f);
    EXPECT_LE(v.skipX + v.skipW, float(engine.screenWidth()));
    Press(10.f, 10.f);  // outside the button
    EXPECT_TRUE(Advertisement::isShowing());
    PressSkip();
    EXPECT_FALSE(Advertisement::isShowing());
    EXPECT_FALSE(engine.suspended());
    EXPECT_EQ(listener.heard, (Heard{"start rewardedVideo", "skipped rewardedVideo"}));
    // Three presses were made while the overlay was up, and none got through, not even the one
    // that closed it.
    EXPECT_EQ(gamePresses, 0);

    Press(10.f, 10.f);  // the game hears presses again
    EXPECT_EQ(gamePresses, 1);
}

TEST_F(AdsTest, ServiceStateAndModeNames) {
    // The first ad opens the overlay and stays up. The second is refused, and its failure is
    // reported on the next frame while the first still suspends the game, hence the ending of the
    // last line.
    Advertisement::Show("video");
    Advertisement::Show("video");  // one at a time
    Frames(1);
    EXPECT_EQ(listener.heard, (Heard{"start video", "error", "failed video while suspended"}));
    Advertisement::RemoveListener(&listener);
    // Long enough for the open ad to run out. Its finish would be a fourth line, so a count of 3
    // shows that the removed listener hears nothing.
    Frames(int(Advertisement::videoSeconds * 64));
    EXPECT_EQ(listener.heard.size(), 3u);

    Advertisement::Reset();
    EXPECT_FALSE(Advertisement::isInitialized());
    EXPECT_FALSE(Advertisement::IsReady("video"));  // the service was never started

    // The names are matched by case: "finish" is accepted and "Finish" is not. For a refused text
    // the mode must read Ready, the value it had before the call.
    struct Case {
        const char* text;
        bool ok;
        AdsMode mode;
    } cases[] = {{"ready", true, AdsMode::Ready}, {"none", true, AdsMode::None}, {"fail", true, AdsMode::Fail},
                 {"skip", true, AdsMode::Skip},   {"finish", true, AdsMode::Finish}, {"Finish", false, AdsMode::Ready},
                 {"", false, AdsMode::Ready}};
    for (const Case& c : cases) {
        AdsMode mode = AdsMode::Ready;
        EXPECT_EQ(Advertisement::ParseAdsMode(c.text, &mode), c.ok) << c.text;
        EXPECT_EQ(mode, c.mode) << c.text;
    }
}
