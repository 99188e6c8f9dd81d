// How a shot answers, played through Level01: a ring hit lights its ring and
// raises "+N"; a centre hit adds "Bullseye!", sparks, its sound and a shake
// of the picture (none when the player switched shaking off); a miss into the
// ground thuds and raises dust. None of it changes the score.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/audio/Audio.h"
#include "core/headless/HeadlessBackend.h"
#include "core/headless/Replay.h"
#include "core/objects/Scene.h"
#include "core/platform/Preferences.h"
#include "core/render/Render.h"
#include "core/time/GameTime.h"
#include "core/ui/Ui.h"
#include "data/PlayOptions.h"
#include "arena/TargetController.h"
#include "play/GameController.h"
#include "powers/PowerLook.h"
#include "shooting/BowController.h"
#include "shooting/PullMeter.h"
#include "tests/TempDir.h"
#include "tests/e2e/FreshLevel.h"

namespace {

constexpr float kDt = 1.f / 60.f;

// What the player saw and heard, gathered frame by frame.
struct Seen {
    std::set<std::string> words;  // texts of the rising words
    std::set<std::string> lights; // ring lights that were lit
    std::set<std::string> sounds;
    bool sparks = false, dust = false;
    float largestShift = 0.f;     // screen pixels the picture moved
};

class HitFeedbackTest : public ::testing::Test {
protected:
    std::filesystem::path dir = MakeTempDir("archery-feedback");

    void TearDown() override {
        engine.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Level01 played from a replay until `seconds`, with shaking as stored.
    Seen Play(const std::vector<ReplayEvent>& events, float seconds, bool shake) {
        engine.reset();
        UiSystem::Reset();
        engine = StartInFreshData(dir, "Level01");
        EXPECT_TRUE(engine);
        if (!shake) Preferences::SetInt(PlayOptions::screenShakeTag, 0);
        AudioLog::Clear();
        ReplayPlayer player(events);
        Seen seen;
        while (GameTime::realSinceStart() + kDt / 2 < seconds) {
            std::vector<AppEvent> app;
            for (const PointerEvent& e : player.Due(GameTime::realSinceStart() + kDt, &app)) engine->PushPointer(e);
            engine->Frame(kDt);
            Look(seen);
        }
        for (const PlayedSound& s : AudioLog::played()) seen.sounds.insert(s.clip);
        return seen;
    }

    void Look(Seen& seen) const {
        for (const UiElement& e : UiSystem::VisibleElements())
            if (e.name == "GoldPopup" || e.name == "BullseyePopup") seen.words.insert(e.text);
        for (SceneObject* root : engine->activeScene()->rootObjects()) Walk(root->transform(), seen);
        if (const Camera* cam = Camera::main())
            seen.largestShift = std::max({seen.largestShift, std::abs(cam->drawShift.x), std::abs(cam->drawShift.y)});
    }
    static void Walk(Transform* t, Seen& seen) {
        SceneObject* go = t->sceneObject();
        if (!go->isActiveInTree()) return;
        if (go->name.rfind("RingLight", 0) == 0) seen.lights.insert(go->name);
        seen.sparks |= go->name == "BullseyeBurst";
        seen.dust |= go->name == "MissPuff";
        for (Transform* child : t->children()) Walk(child, seen);
    }

    static std::vector<ReplayEvent> Load(const std::string& file) {
        std::vector<ReplayEvent> events;
        std::string error;
        EXPECT_TRUE(ReplayFile::Load(std::string(ARCHERY_FIXTURES) + "/replays/" + file, &events, &error)) << error;
        return events;
    }

    std::unique_ptr<Engine> engine;
};

TEST_F(HitFeedbackTest, ARingHitAndACentreHitAnswerAndOnlyTheCentreShakesWhenShakingIsOn) {
    // The replay's first arrow scores 8, its second the centre, by 4.6 s.
    const std::vector<ReplayEvent> events = Load("level01_centre_hits.jsonl");
    for (const bool shake : {true, false}) {
        SCOPED_TRACE(shake ? "shaking on" : "shaking off");
        const Seen seen = Play(events, 5.5f, shake);
        EXPECT_EQ(GameController::instance->goldEarned, 18);
        EXPECT_EQ(seen.words, (std::set<std::string>{"+8", "+10", "Bullseye!"}));
        EXPECT_EQ(seen.lights, (std::set<std::string>{"RingLight8", "RingLight10"}));
        EXPECT_TRUE(seen.sparks);
        EXPECT_EQ(seen.sounds.count("bullseye.wav"), 1u);
        if (shake) {
            EXPECT_GE(seen.largestShift, 2.f);
            EXPECT_LE(seen.largestShift, 8.f);  // a few pixels, never a jolt
        } else {
            EXPECT_EQ(seen.largestShift, 0.f);
        }
        EXPECT_EQ(Camera::main()->drawShift.x, 0.f);  // still again afterwards
        EXPECT_EQ(Camera::main()->drawShift.y, 0.f);
    }
}

TEST_F(HitFeedbackTest, AWeakShotIntoTheGroundThudsAndRaisesDustWithoutScoring) {
    using T = PointerEvent::Type;
    const std::vector<ReplayEvent> events = {
        {3.2f, T::Down, {400.f, 540.f}}, {3.3f, T::Move, {370.f, 540.f}}, {3.5f, T::Up, {370.f, 540.f}}};
    const Seen seen = Play(events, 6.f, true);
    EXPECT_EQ(GameController::instance->goldEarned, 0);
    EXPECT_TRUE(seen.dust);
    EXPECT_EQ(seen.sounds.count("thud.wav"), 1u);
    EXPECT_TRUE(seen.words.empty());
    EXPECT_EQ(seen.largestShift, 0.f);
}

// The meter fills with the pull, ticks once on reaching the limit however
// long it is held there, and goes when the arrow does.
TEST_F(HitFeedbackTest, ThePullMeterFillsToTheLimitTicksOnceThereAndGoesOnRelease) {
    using T = PointerEvent::Type;
    const std::vector<ReplayEvent> events = {{3.2f, T::Down, {400.f, 540.f}}, {3.3f, T::Move, {346.f, 545.f}}};
    Play(events, 3.5f, true);
    const PullMeter& meter = *BowController::instance->Find<PullMeter>();
    EXPECT_NEAR(meter.Share(), 0.5f, 0.05f);
    EXPECT_GT(meter.fill->positionCount(), 2);
    EXPECT_LT(meter.fill->positionCount(), meter.track->positionCount());
    AudioLog::Clear();
    engine->PushPointer({T::Move, PointerDevice::Mouse, {240.f, 550.f}});
    engine->RunFor(0.6f, kDt);  // at the limit, and held there
    EXPECT_EQ(meter.Share(), 1.f);
    EXPECT_EQ(meter.fill->positionCount(), meter.track->positionCount());
    int ticks = 0;
    for (const PlayedSound& s : AudioLog::played()) ticks += s.clip == "pulltick.wav" ? 1 : 0;
    EXPECT_EQ(ticks, 1);
    EXPECT_GT(meter.string->width, meter.restWidth);
    engine->PushPointer({T::Up, PointerDevice::Mouse, {240.f, 550.f}});
    engine->RunFor(0.1f, kDt);
    EXPECT_EQ(meter.track->positionCount(), 0);
    EXPECT_EQ(meter.string->width, meter.restWidth);
}

// A centre hit shakes the play (boards, arrows, bow) over a landscape that
// stays put: the sky is drawn the same with shaking on or off, the board not.
TEST_F(HitFeedbackTest, AShakeMovesThePlayButNotTheLandscapeBehindIt) {
    const std::vector<ReplayEvent> events = Load("level01_centre_hits.jsonl");
    std::vector<unsigned> seen[2];
    for (const bool shake : {false, true}) {
        Play(events, 4.65f, shake);  // the centre hit landed a few frames ago
        const Vector2 shift = Camera::main()->drawShift;
        EXPECT_EQ(shift.x != 0.f || shift.y != 0.f, shake);
        auto owned = std::make_unique<HeadlessBackend>(1920, 1080);
        HeadlessBackend& backend = *owned;
        engine->SetBackend(std::move(owned));
        backend.Render();
        seen[shake] = backend.Pixels();
    }
    // A band of sky under the HUD, left of the rising words; the board's column.
    auto differing = [&seen](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += seen[0][size_t(y) * 1920 + size_t(x)] != seen[1][size_t(y) * 1920 + size_t(x)];
        return n;
    };
    EXPECT_EQ(differing(0, 130, 1100, 270), 0);
    EXPECT_GT(differing(1360, 480, 1420, 680), 0);
}

// The speed powers and the shield show while they last and end with a cue:
// the tint fades out and the ending sounds once per power.
TEST_F(HitFeedbackTest, PowersShowWhileTheyLastAndEachEndsWithACue) {
    Play({}, 3.5f, true);
    const PowerLook& look = *engine->activeScene()->Find("PowerLook")->Find<PowerLook>();
    ASSERT_FALSE(look.frost.empty());
    auto ends = [] {
        int n = 0;
        for (const PlayedSound& s : AudioLog::played()) n += s.clip == "powerend.wav" ? 1 : 0;
        return n;
    };
    TargetController::inSlowMotion = true;
    TargetController::inFreeze = true;
    engine->RunFor(0.1f, kDt);
    EXPECT_TRUE(look.slowTint->sceneObject()->isActiveInTree());
    EXPECT_GT(look.slowTint->color.a, 0.f);
    for (const Ref<SceneObject>& frost : look.frost) EXPECT_TRUE(frost->isActiveInTree());
    EXPECT_EQ(ends(), 0);

    TargetController::inSlowMotion = false;
    TargetController::inFreeze = false;
    engine->RunFor(0.1f, kDt);
    EXPECT_EQ(ends(), 2);
    EXPECT_GT(look.slowTint->color.a, 0.f);  // fading out: the cue
    for (const Ref<SceneObject>& frost : look.frost) EXPECT_FALSE(frost->isActiveInTree());
    engine->RunFor(0.5f, kDt);
    EXPECT_FALSE(look.slowTint->sceneObject()->isActiveInTree());
    EXPECT_EQ(ends(), 2);
}

}  // namespace
