/*
 * Fixes the order in which behaviours get their callbacks, from Awake to OnDestroy, and when
 * activation, destruction and suspension take effect. Recorder behaviours write "tag:Callback"
 * lines to one shared log. The tests build a scene in StartIn, step the engine by frames and
 * compare the log. Objects made in StartIn wake after the function that builds them has finished,
 * while a behaviour added during a frame wakes inside AddComponent.
 */
#include <algorithm>

#include "tests/core/EngineFixture.h"

namespace {
// Keeps the lines of one recorder, in order, without their tag: "a:Awake" becomes "Awake".
// Searching from position 0 with the colon included means that "c" does not pick up "copy:Awake".
std::vector<std::string> Only(const std::vector<std::string>& log, const std::string& who) {
    std::vector<std::string> out;
    for (const auto& l : log)
        if (l.rfind(who + ":", 0) == 0) out.push_back(l.substr(who.size() + 1));
    return out;
}
}  // namespace

using Lifecycle = EngineTest;

TEST_F(Lifecycle, SceneObjectsAwakeOnActivationAndStartBeforeFirstUpdate) {
    StartIn([this] {
        auto* r = GameObject::Create("a")->AddComponent<Recorder>();
        // Setting the log after AddComponent is early enough here, as the Awake expected below
        // shows: the object does not wake until the scene has been built.
        r->log = &log;
        r->tagName = "a";
    });
    EXPECT_EQ(Only(log, "a"), (std::vector<std::string>{"Awake", "OnEnable"}));
    engine.Frame(0.02f);
    EXPECT_EQ(Only(log, "a"),
              (std::vector<std::string>{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}));
}

TEST_F(Lifecycle, BehaviourCreatedDuringAFrameStartsNextFrame) {
    StartIn([this] {
        auto* r = GameObject::Create("spawner")->AddComponent<Recorder>();
        r->onUpdate = [this](Recorder& self) {
            // Update runs in every frame, so without this guard the second frame would make
            // another child with the same tag and mix its lines into the log.
            if (self.gameObject()->transform()->childCount() > 0) return;
            GameObject* child = GameObject::Create("child");
            child->transform()->SetParent(self.transform());
            // Log and tag go in as arguments because set afterwards, as in StartIn, they would
            // miss the Awake.
            child->AddComponent<Recorder>(&log, "c");  // Awake at once, inside AddComponent
        };
    });
    Frames(1);
    EXPECT_EQ(Only(log, "c"), (std::vector<std::string>{"Awake", "OnEnable"}));
    Frames(1);
    EXPECT_EQ(Only(log, "c"),
              (std::vector<std::string>{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}));
}

TEST_F(Lifecycle, InstantiateInsideAwakeAwakensTheCopyAtOnce) {
    StartIn([this] {
        GameObject* tpl = GameObject::Create("tpl");
        tpl->SetActive(false);  // the template itself stays asleep
        auto* t = tpl->AddComponent<Recorder>();
        t->log = &log;
        t->tagName = "copy";
        auto* maker = GameObject::Create("maker")->AddComponent<Recorder>();
        maker->log = &log;
        maker->tagName = "maker";
        maker->onAwake = [](Recorder& self) {
            GameObject* tplObj = self.gameObject()->scene()->Find("tpl");
            GameObject* copy = Instantiate(*tplObj);
            // The copy is inactive like its template, so it wakes in this call. It also has the
            // template's log and tag, and the single "copy:Awake" in the log shows that the
            // template itself did not wake.
            copy->SetActive(true);
        };
    });
    // The copy was awoken inside the maker's Awake, before the maker's OnEnable.
    EXPECT_EQ(log, (std::vector<std::string>{"maker:Awake", "copy:Awake", "copy:OnEnable", "maker:OnEnable"}));
}

TEST_F(Lifecycle, DeactivationDisablesTheSubtreeAndActivationEnablesIt) {
    StartIn([this] {
        GameObject* parent = GameObject::Create("p");
        GameObject* child = GameObject::Create("c");
        child->transform()->SetParent(parent->transform());
        auto* r = child->AddComponent<Recorder>();
        r->log = &log;
        r->tagName = "c";
    });
    GameObject* p = engine.activeScene()->Find("p");
    GameObject* c = engine.activeScene()->Find("c");
    // Drops the Awake and OnEnable from the start of the scene. The expected log therefore shows
    // that Awake does not run a second time, and that Start, held back while the parent was
    // inactive, comes after the second OnEnable.
    log.clear();
    p->SetActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_TRUE(c->activeSelf());
    Frames(1);  // an inactive behaviour gets no Start and no Update
    p->SetActive(true);
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"c:OnDisable", "c:OnEnable", "c:Start", "c:FixedUpdate", "c:Update",
                                             "c:LateUpdate"}));
}

TEST_F(Lifecycle, DestroyRunsAtTheEndOfTheFrameAndEmptiesRefs) {
    StartIn([this] {
        auto* r = GameObject::Create("a")->AddComponent<Recorder>();
        r->log = &log;
        r->tagName = "a";
    });
    GameObject* a = engine.activeScene()->Find("a");
    Ref<GameObject> ref(a);
    // A Ref to a component empties along with its object. The raw pointer a must not be used once
    // the frame has run, which is why the checks go through the Refs.
    Ref<Recorder> rec(a->GetComponent<Recorder>());
    Destroy(a);
    EXPECT_TRUE(ref);  // still there until the frame ends
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(rec);
    EXPECT_EQ(rec.get(), nullptr);
    EXPECT_EQ(log.back(), "a:OnDestroy");
}

TEST_F(Lifecycle, DestroyAfterADelayCountsScaledTime) {
    StartIn([] { GameObject::Create("a"); });
    Ref<GameObject> a(engine.activeScene()->Find("a"));
    // 31 frames make 0.484 s, 10 more at time scale 0 add nothing, and the next one reaches 0.5 s
    // exactly. Sixty-fourths are exact in binary, so no rounding moves the frame in which the
    // object goes.
    Destroy(a.get(), 0.5f);
    Frames(31);  // 31/64 s < 0.5 s
    EXPECT_TRUE(a);
    Time::SetTimeScale(0.f);
    Frames(10);
    EXPECT_TRUE(a);
    Time::SetTimeScale(1.f);
    Frames(1);  // 32/64 s
    EXPECT_FALSE(a);
}

TEST_F(Lifecycle, DestroyingAParentAndItsChildInOneFrameIsSafe) {
    StartIn([] {
        GameObject* p = GameObject::Create("p");
        GameObject::Create("c")->transform()->SetParent(p->transform());
    });
    Ref<GameObject> p(engine.activeScene()->Find("p"));
    Ref<GameObject> c(engine.activeScene()->Find("c"));
    // The child is due for destruction twice, through its parent and by itself. Both calls come
    // before the frame ends, when both objects still exist.
    Destroy(p.get());
    Destroy(c.get());
    Frames(1);
    EXPECT_FALSE(p);
    EXPECT_FALSE(c);
}

TEST_F(Lifecycle, PauseAndResumeReachBehaviours) {
    StartIn([this] {
        auto* r = GameObject::Create("a")->AddComponent<Recorder>();
        r->log = &log;
        r->tagName = "a";
    });
    Frames(1);
    const float before = Time::time();
    log.clear();
    engine.SetSuspended(true);
    Frames(5);
    EXPECT_FLOAT_EQ(Time::time(), before);  // no game time passes while suspended
    engine.SetSuspended(false);
    // There is no frame between the resume and this check, so Resume arrives within SetSuspended.
    // The two lines are the whole log, so the five suspended frames brought no Update either.
    EXPECT_EQ(log, (std::vector<std::string>{"a:Pause", "a:Resume"}));
}
