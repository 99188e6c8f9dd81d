/*
 * Checks when behaviours are created, enabled, ticked and destroyed, often by comparing a log of
 * calls with the expected sequence. Scene builders attach recorders that write to the fixture's
 * log, and the tests then run frames by hand so that each call can be pinned to a known point.
 * Activation and suspending act at once, while destruction waits for the end of a frame. The last
 * test uses counters instead of the log and changes the hierarchy in the middle of a frame.
 */
#include <algorithm>

#include "tests/core/objects/EngineFixture.h"

namespace {
// Keeps one recorder's calls and strips its name. The colon is part of the match, so "a" turns
// "a:OnTick" into "OnTick" but leaves out "ab:OnTick".
std::vector<std::string> Only(const std::vector<std::string>& log, const std::string& who) {
    std::vector<std::string> out;
    for (const auto& l : log)
        if (l.rfind(who + ":", 0) == 0) out.push_back(l.substr(who.size() + 1));
    return out;
}
}  // namespace

using Lifecycle = EngineTest;

TEST_F(Lifecycle, SceneObjectsAreCreatedOnActivationAndGetOnFirstTickBeforeTheirFirstTick) {
    StartIn([this] {
        auto* r = SceneObject::Create("a")->Add<Recorder>();
        // Set after Add and still in time for OnCreate, because objects made by the scene's
        // builder wake once the builder has returned.
        r->log = &log;
        r->tagName = "a";
    });
    EXPECT_EQ(Only(log, "a"), (std::vector<std::string>{"OnCreate", "OnEnabled"}));
    engine.Frame(0.02f);
    EXPECT_EQ(Only(log, "a"),
              (std::vector<std::string>{"OnCreate", "OnEnabled", "OnFirstTick", "OnPhysicsStep", "OnTick", "OnLateTick"}));
}

TEST_F(Lifecycle, BehaviourCreatedDuringAFrameStartsNextFrame) {
    StartIn([this] {
        auto* r = SceneObject::Create("spawner")->Add<Recorder>();
        r->onTick = [this](Recorder& self) {
            // The spawner ticks every frame. Without this check the second frame would make
            // another child, also logged as "c", and the second list below would hold its calls
            // too.
            if (self.sceneObject()->transform()->childCount() > 0) return;
            SceneObject* child = SceneObject::Create("child");
            child->transform()->SetParent(self.transform());
            // The log goes in through the constructor, since setting it after Add would miss both
            // calls.
            child->Add<Recorder>(&log, "c");  // OnCreate at once, inside Add
        };
    });
    Frames(1);
    EXPECT_EQ(Only(log, "c"), (std::vector<std::string>{"OnCreate", "OnEnabled"}));
    Frames(1);
    EXPECT_EQ(Only(log, "c"),
              (std::vector<std::string>{"OnCreate", "OnEnabled", "OnFirstTick", "OnPhysicsStep", "OnTick", "OnLateTick"}));
}

TEST_F(Lifecycle, CopyInsideOnCreateCreatesTheCopyAtOnce) {
    StartIn([this] {
        SceneObject* tpl = SceneObject::Create("tpl");
        tpl->SetActive(false);  // the template itself stays asleep
        auto* t = tpl->Add<Recorder>();
        t->log = &log;
        t->tagName = "copy";
        auto* maker = SceneObject::Create("maker")->Add<Recorder>();
        maker->log = &log;
        maker->tagName = "maker";
        maker->onCreate = [](Recorder& self) {
            SceneObject* tplObj = self.sceneObject()->scene()->Find("tpl");
            SceneObject* copy = Copy(*tplObj);
            // The copy takes over the template's inactive state, so it stays silent until this
            // call, which wakes and enables it before returning.
            copy->SetActive(true);
        };
    });
    // The copy was awoken inside the maker's OnCreate, before the maker's OnEnabled.
    EXPECT_EQ(log, (std::vector<std::string>{"maker:OnCreate", "copy:OnCreate", "copy:OnEnabled", "maker:OnEnabled"}));
}

TEST_F(Lifecycle, DeactivationDisablesTheSubtreeAndActivationEnablesIt) {
    StartIn([this] {
        SceneObject* parent = SceneObject::Create("p");
        SceneObject* child = SceneObject::Create("c");
        child->transform()->SetParent(parent->transform());
        auto* r = child->Add<Recorder>();
        r->log = &log;
        r->tagName = "c";
    });
    SceneObject* p = engine.activeScene()->Find("p");
    SceneObject* c = engine.activeScene()->Find("c");
    log.clear();
    p->SetActive(false);
    EXPECT_FALSE(c->isActiveInTree());
    // Deactivating the parent leaves the child's own flag alone; being active in the tree depends
    // on the parents as well.
    EXPECT_TRUE(c->isActive());
    Frames(1);  // an inactive behaviour gets no Start and no Update
    p->SetActive(true);
    Frames(1);
    // OnCreate is absent because it ran at scene start and does not run again, while OnFirstTick
    // appears now because no frame had run before the deactivation.
    EXPECT_EQ(log, (std::vector<std::string>{"c:OnDisabled", "c:OnEnabled", "c:OnFirstTick", "c:OnPhysicsStep", "c:OnTick",
                                             "c:OnLateTick"}));
}

TEST_F(Lifecycle, DestroyRunsAtTheEndOfTheFrameAndEmptiesRefs) {
    StartIn([this] {
        auto* r = SceneObject::Create("a")->Add<Recorder>();
        r->log = &log;
        r->tagName = "a";
    });
    SceneObject* a = engine.activeScene()->Find("a");
    Ref<SceneObject> ref(a);
    Ref<Recorder> rec(a->Find<Recorder>());
    Destroy(a);
    EXPECT_TRUE(ref);  // still there until the frame ends
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(rec);
    EXPECT_EQ(rec.get(), nullptr);
    EXPECT_EQ(log.back(), "a:OnDestroyed");
}

// A handle must tell its object from a later one that took the same slot.
TEST_F(Lifecycle, AStaleRefStaysEmptyAfterItsSlotIsTakenAgain) {
    StartIn([] { SceneObject::Create("old")->Add<Recorder>(); });
    SceneObject* old = engine.activeScene()->Find("old");
    Ref<SceneObject> objectRef(old);
    Ref<Recorder> componentRef(old->Find<Recorder>());
    const ObjectId objectId = objectRef.id();
    const ObjectId componentId = componentRef.id();
    Destroy(old);
    Frames(1);

    bool objectSlotTaken = false;
    bool componentSlotTaken = false;
    // The order in which freed slots are handed out is not assumed: up to 64 new objects are made,
    // and kept, until both old slots are taken again.
    for (int i = 0; i < 64 && !(objectSlotTaken && componentSlotTaken); ++i) {
        SceneObject* fresh = SceneObject::Create("fresh");
        Recorder* recorder = fresh->Add<Recorder>();
        for (const auto& c : fresh->components()) {
            objectSlotTaken |= c->id().slot == objectId.slot;
            componentSlotTaken |= c->id().slot == componentId.slot;
        }
        objectSlotTaken |= fresh->id().slot == objectId.slot;
        componentSlotTaken |= fresh->id().slot == componentId.slot || recorder->id().slot == componentId.slot;
    }
    // If no slot were reused, the empty handles below would say nothing about telling old from
    // new.
    ASSERT_TRUE(objectSlotTaken && componentSlotTaken) << "the registry never reused the freed slots";
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_EQ(objectRef.get(), nullptr);
    EXPECT_EQ(componentRef.get(), nullptr);
}

TEST_F(Lifecycle, DestroyAfterADelayCountsScaledTime) {
    StartIn([] { SceneObject::Create("a"); });
    Ref<SceneObject> a(engine.activeScene()->Find("a"));
    Destroy(a.get(), 0.5f);
    Frames(31);  // 31/64 s < 0.5 s
    EXPECT_TRUE(a);
    GameTime::SetScale(0.f);
    // At normal speed these frames would bring the count to 41/64 s, past the limit; at scale 0 it
    // stays at 31/64.
    Frames(10);
    EXPECT_TRUE(a);
    GameTime::SetScale(1.f);
    Frames(1);  // 32/64 s
    EXPECT_FALSE(a);
}

TEST_F(Lifecycle, DestroyingAParentAndItsChildInOneFrameIsSafe) {
    StartIn([] {
        SceneObject* p = SceneObject::Create("p");
        SceneObject::Create("c")->transform()->SetParent(p->transform());
    });
    Ref<SceneObject> p(engine.activeScene()->Find("p"));
    Ref<SceneObject> c(engine.activeScene()->Find("c"));
    // Both requests wait for the same frame end. The child may be gone with its parent by the time
    // its own turn comes, and that must do no harm.
    Destroy(p.get());
    Destroy(c.get());
    Frames(1);
    EXPECT_FALSE(p);
    EXPECT_FALSE(c);
}

TEST_F(Lifecycle, PauseAndResumeReachBehaviours) {
    StartIn([this] {
        auto* r = SceneObject::Create("a")->Add<Recorder>();
        r->log = &log;
        r->tagName = "a";
    });
    Frames(1);
    const float before = GameTime::sinceStart();
    log.clear();
    engine.SetSuspended(true);
    Frames(5);
    EXPECT_FLOAT_EQ(GameTime::sinceStart(), before);  // no game time passes while suspended
    engine.SetSuspended(false);
    // Compared without running another frame, so both calls are made inside SetSuspended. No tick
    // stands between them, although five frames ran.
    EXPECT_EQ(log, (std::vector<std::string>{"a:Pause", "a:Resume"}));
}

namespace {
// Ticks only while it runs; says so when it is called otherwise.
class RunProbe final : public Behaviour {
public:
    int ticks = 0, lateTicks = 0, wrongCalls = 0;
    void OnTick() override { isRunning() ? ++ticks : ++wrongCalls; }
    void OnLateTick() override { isRunning() ? ++lateTicks : ++wrongCalls; }
};
// Changes the probe's hierarchy from inside the frame, before the probe's turn.
class Changer final : public Behaviour {
public:
    std::function<void()> change;
    void OnTick() override {
        if (change) change();
        // Cleared once the call has returned, so a change is made in one frame and not repeated in
        // the next.
        change = nullptr;
    }
};
}  // namespace

TEST_F(Lifecycle, WhatTicksIsWhatRunsWhateverChangedEarlierInTheFrame) {
    StartIn([] {
        // Created first so that it ticks before the probe; a change made there must already hold
        // when the probe's turn comes in the same frame.
        SceneObject::Create("changer")->Add<Changer>();
        SceneObject* parent = SceneObject::Create("parent");
        SceneObject::Create("shelf")->SetActive(false);
        SceneObject::Create("stand");
        SceneObject* child = SceneObject::Create("child");
        child->transform()->SetParent(parent->transform());
        child->Add<RunProbe>();
    });
    auto* changer = engine.activeScene()->Find("changer")->Find<Changer>();
    SceneObject* parent = engine.activeScene()->Find("parent");
    SceneObject* child = engine.activeScene()->Find("child");
    SceneObject* shelf = engine.activeScene()->Find("shelf");
    SceneObject* stand = engine.activeScene()->Find("stand");
    auto* probe = child->Find<RunProbe>();
    Frames(1);
    struct Step {
        const char* what;
        std::function<void()> change;
        bool runs;  // the probe ticks in the frame of the change
    };
    // The steps build on one another and can't be reordered. Before the last one the child is
    // under the inactive shelf with its probe enabled, so moving it to the stand is all it takes
    // to run.
    const Step steps[] = {
        {"parent deactivated", [&] { parent->SetActive(false); }, false},
        {"parent activated", [&] { parent->SetActive(true); }, true},
        {"moved under an inactive object", [&] { child->transform()->SetParent(shelf->transform()); }, false},
        {"that object activated", [&] { shelf->SetActive(true); }, true},
        {"probe disabled", [&] { probe->SetEnabled(false); }, false},
        {"probe enabled under an inactive parent",
         [&] {
             shelf->SetActive(false);
             probe->SetEnabled(true);
         },
         false},
        {"moved to an active object", [&] { child->transform()->SetParent(stand->transform()); }, true},
    };
    for (const Step& step : steps) {
        const int before = probe->ticks;
        changer->change = step.change;
        Frames(1);
        EXPECT_EQ(probe->ticks - before, step.runs ? 1 : 0) << step.what;
        // These are totals over all frames so far: a frame gives the probe both a tick and a late
        // tick, or neither.
        EXPECT_EQ(probe->lateTicks, probe->ticks) << step.what;
    }
    EXPECT_EQ(probe->wrongCalls, 0);
}
