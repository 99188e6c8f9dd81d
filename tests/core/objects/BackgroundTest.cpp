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

// The page hidden and shown (the system's reason) and the page's "turn your
// phone" screen over the game (covered), in any order and within one frame:
// the game leaves once at the first reason and comes back once, when the last
// one has ended, with no game time passed in between.
TEST_F(Background, EachReasonToBeAwayEndsOnItsOwnAndTheGameComesBackWhenAllHave) {
    using A = AppEvent;
    const A hidden = A::Background, shown = A::Foreground, portrait = A::Covered, landscape = A::Uncovered;
    struct Case {
        const char* name;
        std::vector<std::vector<AppEvent>> frames;  // the events before each frame
        std::string away;                           // after each frame: 1 away, 0 back
    };
    const Case cases[] = {
        {"hidden, turned, shown, turned back", {{hidden}, {portrait}, {shown}, {landscape}}, "1110"},
        {"hidden, turned, turned back, shown", {{hidden}, {portrait}, {landscape}, {shown}}, "1110"},
        {"turned, hidden, shown, turned back", {{portrait}, {hidden}, {shown}, {landscape}}, "1110"},
        {"turned, hidden, turned back, shown", {{portrait}, {hidden}, {landscape}, {shown}}, "1110"},
        {"turned and back, then hidden and shown", {{portrait}, {landscape}, {hidden}, {shown}}, "1010"},
        {"hidden twice, shown once", {{hidden}, {hidden}, {shown}}, "110"},
        {"hidden and shown within a turned frame", {{portrait, hidden, shown}, {}, {landscape}}, "110"},
        {"shown and hidden again within one frame", {{hidden}, {shown, hidden}, {shown}}, "110"},
        {"turned back and shown, never away", {{landscape}, {shown}}, "00"},
        {"everything at once, ending away", {{hidden, portrait, shown}, {landscape}}, "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        const float before = GameTime::sinceStart();
        std::string away;
        for (const auto& events : c.frames) {
            for (AppEvent e : events) engine.PushAppEvent(e);
            engine.Frame(kFrame);
            away += engine.inBackground() ? '1' : '0';
        }
        EXPECT_EQ(away, c.away);
        ASSERT_FALSE(engine.inBackground());
        // One trip away and back is heard once, however many reasons it had;
        // game time passes only in the frames spent wholly there.
        std::vector<std::string> trips;
        int framesThere = 0;
        for (size_t i = 0; i < c.away.size(); ++i) {
            if (c.away[i] == '1' && (i == 0 || c.away[i - 1] == '0'))
                trips.insert(trips.end(), {"pause", "background", "foreground", "resume"});
            framesThere += c.away[i] == '0' && (i == 0 || c.away[i - 1] == '0');
        }
        std::erase(log, "tick");
        EXPECT_EQ(log, trips);
        EXPECT_NEAR(GameTime::sinceStart() - before, float(framesThere) * kFrame, 1e-4f);
    }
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
