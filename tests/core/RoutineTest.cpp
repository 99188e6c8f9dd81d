/*
 * Checks the routines that a behaviour starts: when they run, how they wait and what ends them.
 * Stepper's routines write to its steps list, and each test starts some, steps the frames and
 * compares that list. A routine runs inside StartCoroutine up to its first co_await and goes on in
 * later frames, as long as its object stays active.
 */
#include "tests/core/EngineFixture.h"

namespace {
class Stepper : public Behaviour {
public:
    std::vector<std::string> steps;
    Routine WaitSeconds(float s) {
        steps.push_back("begin");
        co_await WaitForSeconds{s};
        steps.push_back("after " + std::to_string(Time::frameCount()));
    }
    // With n of 2 it writes a tick at the start, a second one after one frame and "done" after
    // two. With n of 0 it is done without waiting.
    Routine EveryFrame(int n) {
        for (int i = 0; i < n; ++i) {
            steps.push_back("tick");
            co_await NextFrame{};
        }
        steps.push_back("done");
    }
    // The inner routine reaches its wait before this one does, yet "outer end" comes before
    // "done": the two resume in the order in which they were started.
    Routine Outer() {
        steps.push_back("outer");
        StartCoroutine(EveryFrame(1));
        co_await NextFrame{};
        steps.push_back("outer end");
    }
    Ref<GameObject> self;
    Routine HoldARef() {
        Ref<GameObject> copy = self;  // a Ref copied inside a routine's frame
        co_await NextFrame{};
        steps.push_back(copy ? "alive" : "gone");
    }
    // Deactivating the object does not cut the running code short; the routine ends at the
    // co_await, so the last step is not written.
    Routine DeactivateSelf() {
        steps.push_back("before");
        gameObject()->SetActive(false);
        steps.push_back("still runs to its wait");
        co_await NextFrame{};
        steps.push_back("never");
    }
};
}  // namespace

class Routines : public EngineTest {
protected:
    void SetUp() override {
        StartIn([] { GameObject::Create("s")->AddComponent<Stepper>(); });
        s = engine.activeScene()->Find("s")->GetComponent<Stepper>();
    }
    Stepper* s = nullptr;
};

TEST_F(Routines, RunAtOnceUpToTheFirstWait) {
    s->StartCoroutine(s->EveryFrame(2));
    EXPECT_EQ(s->steps, (std::vector<std::string>{"tick"}));
    Frames(1);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"tick", "tick"}));
    Frames(1);
    EXPECT_EQ(s->steps.back(), "done");
}

TEST_F(Routines, SecondsAreScaledAndStandStillAtTimeScaleZero) {
    // The frames at normal scale add up to 8 + 7 + 1 = 16. The 100 frames at scale 0 count as
    // frames but not as time, hence "after 116".
    s->StartCoroutine(s->WaitSeconds(0.25f));  // 16 frames of 1/64 s
    Frames(8);
    Time::SetTimeScale(0.f);
    Frames(100);
    EXPECT_EQ(s->steps.size(), 1u);
    Time::SetTimeScale(1.f);
    Frames(7);
    EXPECT_EQ(s->steps.size(), 1u);
    Frames(1);
    EXPECT_EQ(s->steps.back(), "after 116");
}

TEST_F(Routines, EndWhenTheObjectIsDeactivatedOrDestroyed) {
    s->StartCoroutine(s->EveryFrame(10));
    // Switching the object on again does not bring the routine back, so the one tick from its
    // start is all there is.
    s->gameObject()->SetActive(false);
    s->gameObject()->SetActive(true);
    Frames(3);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"tick"}));

    s->steps.clear();
    s->StartCoroutine(s->EveryFrame(10));
    Destroy(s->gameObject());
    Frames(3);  // the frame is freed with its owner; nothing dangles
    EXPECT_FALSE(Ref<GameObject>(engine.activeScene()->Find("s")));
}

TEST_F(Routines, ARoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
    s->StartCoroutine(s->DeactivateSelf());
    Frames(2);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"before", "still runs to its wait"}));
}

TEST_F(Routines, CanBeStoppedAndRunSideBySide) {
    Coroutine a = s->StartCoroutine(s->EveryFrame(5));
    s->StartCoroutine(s->WaitSeconds(1.f / 64.f));
    // The first tick was written by StartCoroutine, so stopping cannot take it back. The other
    // routine is not touched and ends its wait of one frame in frame 1.
    s->StopCoroutine(a);
    Frames(2);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"tick", "begin", "after 1"}));
}

TEST_F(Routines, ARoutineCanStartAnother) {
    s->StartCoroutine(s->Outer());
    EXPECT_EQ(s->steps, (std::vector<std::string>{"outer", "tick"}));
    Frames(1);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"outer", "tick", "outer end", "done"}));
}

TEST_F(Routines, AreDroppedWhenStartedOnAnInactiveObject) {
    s->gameObject()->SetActive(false);
    // Calling EveryFrame runs none of its body; that is left to StartCoroutine. On an inactive
    // object it returns an empty handle, and not even the first tick is written.
    EXPECT_FALSE(s->StartCoroutine(s->EveryFrame(1)));
    EXPECT_TRUE(s->steps.empty());
}

TEST_F(Routines, MayCopyRefsInTheirFrame) {
    s->self = s->gameObject();
    s->StartCoroutine(s->HoldARef());
    Frames(1);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"alive"}));
}
