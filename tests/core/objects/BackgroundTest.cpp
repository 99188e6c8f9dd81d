// The app sent to the background and brought back: notifications, game time,
// sound and presses held at the time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/audio/Audio.h"
#include "core/input/Input.h"
#include "tests/core/objects/EngineFixture.h"

namespace {

class AwayWatcher final : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    void OnAppPause(bool p) override { log->push_back(p ? "pause" : "resume"); }
    void OnAppBackground(bool b) override { log->push_back(b ? "background" : "foreground"); }
    void OnTick() override { log->push_back("tick"); }
};

class Background : public EngineTest {
protected:
    void SetUp() override {
        auto* l = &log;
        StartIn([l] { SceneObject::Create("w")->Add<AwayWatcher>()->log = l; });
        Frames(1);
        log.clear();
    }
    void TearDown() override { AudioSystem::SetPaused(false); }
    void Away(float seconds) {
        engine.PushAppEvent(AppEvent::Background);
        for (float t = 0.f; t < seconds; t += 0.25f) engine.Frame(0.25f);
        engine.PushAppEvent(AppEvent::Foreground);
    }
};

TEST_F(Background, NotificationsComeInOrderAndNoGameTimePassesAway) {
    const float before = GameTime::sinceStart();
    Away(600.f);
    EXPECT_TRUE(engine.inBackground());
    // The frame that comes back carries the whole time away in its real delta.
    engine.Frame(600.f);
    EXPECT_FALSE(engine.inBackground());
    EXPECT_FALSE(engine.suspended());
    EXPECT_FLOAT_EQ(GameTime::sinceStart(), before);
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "background", "foreground", "resume"}));
    log.clear();
    Frames(1);
    EXPECT_FLOAT_EQ(GameTime::sinceStart(), before + kFrame);
    EXPECT_EQ(log, std::vector<std::string>{"tick"});
}

TEST_F(Background, EachPauseReasonHoldsTheGameUntilItEnds) {
    // Focus lost first (a phone shows its notification shade), then the background.
    engine.SetSuspended(true);
    Away(1.f);
    Frames(1);
    EXPECT_TRUE(engine.suspended());  // focus is still away
    engine.SetSuspended(false);
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "background", "foreground", "resume"}));

    // A trip away and back within one frame still pauses and resumes.
    log.clear();
    engine.PushAppEvent(AppEvent::Background);
    engine.PushAppEvent(AppEvent::Foreground);
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "background", "foreground", "resume"}));
}

TEST_F(Background, SoundHoldsStillWhileAway) {
    AudioSystem::SetDevice(nullptr);
    SceneObject::Create("Speaker")->Add<AudioSource>();
    auto* source = engine.activeScene()->Find("Speaker")->Find<AudioSource>();
    source->clip = std::make_shared<const AudioClip>("jingle", 0.5f, nullptr);
    source->Play();
    Frames(16);  // a quarter of a second heard
    Away(5.f);
    EXPECT_TRUE(AudioSystem::paused());
    Frames(1);
    EXPECT_FALSE(AudioSystem::paused());
    EXPECT_TRUE(source->isPlaying());
    Frames(16);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(Background, APressHeldWhenTheAppLeavesEndsSoTheNextTouchIsANewPress) {
    auto input = ActionSet::FromJson(R"({"maps": [{"name": "Touch",
        "actions": [{"name": "Down", "type": "Button"}],
        "bindings": [{"path": "<Touchscreen>/press", "interactions": "Press", "action": "Down"}]}]})");
    input->Enable();
    std::vector<std::string> heard;
    Action& down = input->FindActionMap("Touch").FindAction("Down");
    down.AddStarted([&](ActionContext&) { heard.push_back("press"); });
    down.AddCanceled([&](ActionContext&) { heard.push_back("release"); });

    engine.PushPointer({PointerEvent::Type::Down, PointerDevice::Touch, {100.f, 100.f}});
    Frames(1);
    Away(1.f);
    Frames(1);
    // The lift of that finger never arrives; the next touch starts a press.
    engine.PushPointer({PointerEvent::Type::Down, PointerDevice::Touch, {300.f, 100.f}});
    Frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"press", "release", "press"}));
}

}  // namespace
