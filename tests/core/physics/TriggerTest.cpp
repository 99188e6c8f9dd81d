#include <algorithm>

#include "tests/core/physics/PhysicsFixture.h"

namespace {
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}
const std::vector<std::string> kBothSides{"arrow>ground", "ground>arrow"};
}  // namespace

using Triggers = PhysicsTest;

// A falling trigger reports once to both objects and passes through: sensors
// never collide. The collider may come before or after the body on its object.
TEST_F(Triggers, DynamicTriggerMeetsStaticBoxOnceOnBothSidesAndFallsThrough) {
    for (bool colliderFirst : {false, true}) {
        SCOPED_TRACE(colliderFirst ? "collider first" : "body first");
        log.clear();
        StartIn([this, colliderFirst] {
            Box("ground", {0.f, 0.f, 0.f}, false)->Find<BoxCollider>()->SetSize({4.f, 1.f});
            SceneObject* arrow = SceneObject::Create("arrow");
            arrow->transform()->SetPosition({0.f, 2.f, 0.f});
            if (colliderFirst) arrow->Add<BoxCollider>()->isTrigger = true;
            arrow->Add<RigidBody>();
            if (!colliderFirst) arrow->Add<BoxCollider>()->isTrigger = true;
            arrow->Add<TriggerLog>()->log = &log;
        });
        Steps(60);
        EXPECT_EQ(Sorted(log), kBothSides);
        EXPECT_LT(Find("arrow")->transform()->position().y, -1.f);
    }
}

// Without a trigger on either side the boxes collide and nothing is reported.
TEST_F(Triggers, SolidBoxesRestOnEachOtherWithoutReporting) {
    StartIn([this] {
        Box("ground", {0.f, 0.f, 0.f}, false)->Find<BoxCollider>()->SetSize({4.f, 1.f});
        Box("crate", {0.f, 2.f, 0.f}, false, BodyType::Dynamic);
    });
    Steps(100);
    EXPECT_TRUE(log.empty());
    EXPECT_NEAR(Find("crate")->transform()->position().y, 1.f, 0.02f);
}

struct SilentCase {
    const char* name;
    void (*silence)(SceneObject* arrow, SceneObject* ground);
    void (*restore)(SceneObject* arrow, SceneObject* ground);
};

// Overlapping from the start: nothing is reported while either side is off,
// and switching it back on reports the overlap as a new contact.
TEST_F(Triggers, DisabledColliderReportsNothingUntilEnabledAgain) {
    const SilentCase cases[] = {
        {"trigger collider disabled",
         [](SceneObject* a, SceneObject*) { a->Find<BoxCollider>()->SetEnabled(false); },
         [](SceneObject* a, SceneObject*) { a->Find<BoxCollider>()->SetEnabled(true); }},
        {"other collider disabled",
         [](SceneObject*, SceneObject* g) { g->Find<BoxCollider>()->SetEnabled(false); },
         [](SceneObject*, SceneObject* g) { g->Find<BoxCollider>()->SetEnabled(true); }},
        {"other object inactive", [](SceneObject*, SceneObject* g) { g->SetActive(false); },
         [](SceneObject*, SceneObject* g) { g->SetActive(true); }},
    };
    for (const SilentCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        StartIn([this, &c] {
            SceneObject* ground = Box("ground", {0.f, 0.f, 0.f}, false);
            SceneObject* arrow = Box("arrow", {0.f, 0.5f, 0.f}, true, BodyType::Dynamic);
            arrow->Find<RigidBody>()->SetGravityScale(0.f);
            c.silence(arrow, ground);
        });
        Steps(5);
        EXPECT_TRUE(log.empty());
        c.restore(Find("arrow"), Find("ground"));
        Steps(3);
        EXPECT_EQ(Sorted(log), kBothSides);
    }
}

// What a target does with an arriving arrow: take it as a child, stop it,
// make it static and switch its collider off, all inside the callback.
TEST_F(Triggers, BodyMadeStaticAndReparentedInsideCallbackStaysPutAndFollowsItsNewParent) {
    StartIn([this] {
        SceneObject* ground = Box("ground", {0.f, 0.f, 0.f}, false);
        ground->Find<TriggerLog>()->onTrigger = [](TriggerLog& self, Collider& other) {
            other.transform()->SetParent(self.transform());
            auto* rb = other.Find<RigidBody>();
            rb->SetVelocity({0.f, 0.f});
            rb->SetBodyType(BodyType::Static);
            other.SetEnabled(false);
        };
        Box("arrow", {0.f, 2.f, 0.f}, true, BodyType::Dynamic);
    });
    Steps(60);
    ASSERT_GE(log.size(), 1u);
    EXPECT_LE(log.size(), 2u);  // the arrow's own side may come first, never again
    auto* rb = Find("arrow")->Find<RigidBody>();
    const float stuckY = rb->position().y;
    EXPECT_GT(stuckY, 0.f);
    EXPECT_LT(stuckY, 1.1f);

    Find("ground")->transform()->SetPosition({1.f, 0.f, 0.f});
    Steps(10);
    EXPECT_NEAR(rb->position().x, 1.f, 1e-5f);
    EXPECT_NEAR(rb->position().y, stuckY, 1e-5f);
    EXPECT_NEAR(Find("arrow")->transform()->position().y, stuckY, 1e-5f);
    EXPECT_LE(log.size(), 2u);
}

// Whichever side is called first destroys the other object; the other side
// is then skipped, and the destruction at the end of the frame is clean.
TEST_F(Triggers, ObjectDestroyedInsideCallbackGetsNoCall) {
    StartIn([this] {
        auto destroyOther = [](TriggerLog&, Collider& other) { Destroy(other.sceneObject()); };
        Box("ground", {0.f, 0.f, 0.f}, false)->Find<TriggerLog>()->onTrigger = destroyOther;
        Box("arrow", {0.f, 2.f, 0.f}, true, BodyType::Dynamic)->Find<TriggerLog>()->onTrigger =
            destroyOther;
    });
    Steps(60);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ((Find("arrow") == nullptr) + (Find("ground") == nullptr), 1);
}

// A second arrow arriving in the same step as the first is still delivered
// when the first one's handler destroys the first arrow.
TEST_F(Triggers, EveryPairOfAStepIsDeliveredOnceEvenWhenOneIsDestroyed) {
    StartIn([this] {
        Box("ground", {0.f, 0.f, 0.f}, false)->Find<BoxCollider>()->SetSize({6.f, 1.f});
        for (const char* name : {"a", "b"}) {
            SceneObject* arrow = Box(name, {name[0] == 'a' ? -1.f : 1.f, 2.f, 0.f}, true, BodyType::Dynamic);
            arrow->Find<TriggerLog>()->onTrigger = [](TriggerLog& self, Collider&) {
                Destroy(self.sceneObject());
            };
        }
    });
    Steps(60);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a>ground"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "b>ground"), 1);
    EXPECT_EQ(Find("a"), nullptr);
    EXPECT_EQ(Find("b"), nullptr);
}
