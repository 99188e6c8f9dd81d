/*
 * Drives coroutine routines frame by frame and reads their progress from a list of steps. A
 * routine runs inside StartRoutine up to its first wait, and later frames resume it once the wait
 * is over. Frames last 1/64 s, so waits in seconds can be counted exactly in frames. A routine
 * belongs to the behaviour that started it and ends when that object is deactivated or destroyed.
 */
#include "tests/core/objects/EngineFixture.h"

namespace {
class Stepper : public Behaviour {
public:
    std::vector<std::string> steps;
    Routine WaitFor(float s) {
        steps.push_back("begin");
        co_await WaitSeconds{s};
        steps.push_back("after " + std::to_string(GameTime::frames()));
    }
    Routine EveryFrame(int n) {
        for (int i = 0; i < n; ++i) {
            steps.push_back("tick");
            co_await NextFrame{};
        }
        steps.push_back("done");
    }
    Routine Outer() {
        steps.push_back("outer");
        // The inner routine runs to its own first wait before this call returns, so its tick comes
        // before anything else here.
        StartRoutine(EveryFrame(1));
        co_await NextFrame{};
        steps.push_back("outer end");
    }
    Ref<SceneObject> self;
    Routine HoldARef() {
        Ref<SceneObject> copy = self;  // a Ref copied inside a routine's frame
        co_await NextFrame{};
        steps.push_back(copy ? "alive" : "gone");
    }
    Routine DeactivateSelf() {
        steps.push_back("before");
        // Deactivating ends the routine, but its body is still running: it goes on to the next
        // co_await and is not resumed from there.
        sceneObject()->SetActive(false);
        steps.push_back("still runs to its wait");
        co_await NextFrame{};
        steps.push_back("never");
    }
};
}  // namespace

class Routines : public EngineTest {
protected:
    void SetUp() override {
        StartIn([] { SceneObject::Create("s")->Add<Stepper>(); });
        s = engine.activeScene()->Find("s")->Find<Stepper>();
    }
    // A plain pointer into the scene, valid only until the object is destroyed.
    Stepper* s = nullptr;
};

TEST_F(Routines, RunAtOnceUpToTheFirstWait) {
    s->StartRoutine(s->EveryFrame(2));
    EXPECT_EQ(s->steps, (std::vector<std::string>{"tick"}));
    Frames(1);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"tick", "tick"}));
    Frames(1);
    EXPECT_EQ(s->steps.back(), "done");
}

TEST_F(Routines, SecondsAreScaledAndStandStillAtTimeScaleZero) {
    s->StartRoutine(s->WaitFor(0.25f));  // 16 frames of 1/64 s
    Frames(8);
    GameTime::SetScale(0.f);
    Frames(100);
    EXPECT_EQ(s->steps.size(), 1u);
    GameTime::SetScale(1.f);
    Frames(7);
    EXPECT_EQ(s->steps.size(), 1u);
    Frames(1);
    // 8 + 100 + 8 = 116: the frame counter goes on at scale zero, while the wait uses up only the
    // 16 scaled frames.
    EXPECT_EQ(s->steps.back(), "after 116");
}

// After a long pause game time lags real time; waits follow game time only.
TEST_F(Routines, AWaitAfterALongPauseTakesItsOwnSecondsOfGameTime) {
    Frames(64);
    GameTime::SetScale(0.f);
    Frames(640);  // ten real seconds paused
    GameTime::SetScale(1.f);
    const uint64_t start = GameTime::frames();
    s->StartRoutine(s->WaitFor(1.f));
    // One second is 64 frames, so after 63 it must still be waiting; time left over from the pause
    // would end it sooner.
    Frames(63);
    EXPECT_EQ(s->steps.size(), 1u);
    Frames(1);
    EXPECT_EQ(s->steps.back(), "after " + std::to_string(start + 64));
}

TEST_F(Routines, AWaitStartedWhilePausedDoesNotRunDownDuringThePause) {
    GameTime::SetScale(0.f);
    const uint64_t resumeAt = GameTime::frames() + 640;
    s->StartRoutine(s->WaitFor(0.5f));
    Frames(640);
    EXPECT_EQ(s->steps.size(), 1u);
    GameTime::SetScale(1.f);
    // 0.5 s is 32 frames, all still to come after the 640 paused ones.
    Frames(31);
    EXPECT_EQ(s->steps.size(), 1u);
    Frames(1);
    EXPECT_EQ(s->steps.back(), "after " + std::to_string(resumeAt + 32));
}

TEST_F(Routines, EndWhenTheObjectIsDeactivatedOrDestroyed) {
    s->StartRoutine(s->EveryFrame(10));
    s->sceneObject()->SetActive(false);
    // Activating the object again does not bring the routine back; the single tick is from its
    // start.
    s->sceneObject()->SetActive(true);
    Frames(3);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"tick"}));

    s->steps.clear();
    s->StartRoutine(s->EveryFrame(10));
    Destroy(s->sceneObject());
    Frames(3);  // the frame is freed with its owner; nothing dangles
    // Looked up through the scene, since s points to a destroyed component by now.
    EXPECT_FALSE(Ref<SceneObject>(engine.activeScene()->Find("s")));
}

TEST_F(Routines, ARoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
    s->StartRoutine(s->DeactivateSelf());
    Frames(2);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"before", "still runs to its wait"}));
}

TEST_F(Routines, CanBeStoppedAndRunSideBySide) {
    RoutineHandle a = s->StartRoutine(s->EveryFrame(5));
    s->StartRoutine(s->WaitFor(1.f / 64.f));
    s->StopRoutine(a);
    Frames(2);
    // The stopped routine keeps the tick from its start and adds no other; the wait of one frame's
    // length ends in frame 1.
    EXPECT_EQ(s->steps, (std::vector<std::string>{"tick", "begin", "after 1"}));
}

TEST_F(Routines, ARoutineCanStartAnother) {
    s->StartRoutine(s->Outer());
    EXPECT_EQ(s->steps, (std::vector<std::string>{"outer", "tick"}));
    Frames(1);
    // The outer routine resumes first, though the inner one began its wait earlier.
    EXPECT_EQ(s->steps, (std::vector<std::string>{"outer", "tick", "outer end", "done"}));
}

TEST_F(Routines, AreDroppedWhenStartedOnAnInactiveObject) {
    s->sceneObject()->SetActive(false);
    EXPECT_FALSE(s->StartRoutine(s->EveryFrame(1)));
    // Not even the part before the first wait has run: calling EveryFrame only creates the
    // routine, and StartRoutine gives back an empty handle.
    EXPECT_TRUE(s->steps.empty());
}

TEST_F(Routines, MayCopyRefsInTheirFrame) {
    s->self = s->sceneObject();
    s->StartRoutine(s->HoldARef());
    Frames(1);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"alive"}));
}
