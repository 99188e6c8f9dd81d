#include <cmath>

#include "tests/core/physics/PhysicsFixture.h"

namespace {
// Angles compared on the circle: Box2D keeps them unwrapped.
float AngleDiff(float a, float b) { return std::remainder(a - b, 360.f); }
}  // namespace

using Bodies = PhysicsTest;

// The arrow on the bow: turned by the scene graph, switched to dynamic and
// pushed along its own x axis. The force acts over exactly one step.
TEST_F(Bodies, RelativeForceFollowsTheLatestTurnAndActsOverOneStep) {
    StartIn([] {
        SceneObject* go = SceneObject::Create("arrow");
        go->transform()->SetPosition({0.f, 0.f, 2.f});
        auto* rb = go->Add<RigidBody>();
        rb->SetBodyType(BodyType::Kinematic);
        rb->SetGravityScale(0.f);
        rb->SetMass(2.f);
        go->Add<BoxCollider>()->isTrigger = true;
    });
    Steps(1);
    SceneObject* arrow = Find("arrow");
    auto* rb = arrow->Find<RigidBody>();
    arrow->transform()->SetRotation(Quaternion::AngleZ(90.f));
    rb->SetBodyType(BodyType::Dynamic);
    rb->AddLocalForce({100.f, 0.f});

    Steps(1);
    const float dv = 100.f / 2.f * GameTime::physicsStep();  // F / m * dt
    EXPECT_NEAR(rb->velocity().x, 0.f, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, dv, 1e-4f);
    const Vector3 p = arrow->transform()->position();
    EXPECT_NEAR(p.y, dv * GameTime::physicsStep(), 1e-5f);
    EXPECT_EQ(p.z, 2.f);  // the object's depth survives the write-back
    EXPECT_NEAR(AngleDiff(arrow->transform()->rotation().angleZ(), 90.f), 0.f, 1e-3f);

    Steps(3);
    EXPECT_NEAR(rb->velocity().y, dv, 1e-4f);
}

struct TurnCase {
    const char* name;
    BodyType type;
    bool freezeRotation;
    float from;
    float to;
};

// The angle is reached at the next step, not before, and no spin is left over.
TEST_F(Bodies, TurnToReachesTheAngleAtTheNextStep) {
    const TurnCase cases[] = {
        {"dynamic", BodyType::Dynamic, false, 0.f, 30.f},
        {"dynamic, more than a quarter turn", BodyType::Dynamic, false, 0.f, 170.f},
        {"dynamic across the half turn", BodyType::Dynamic, false, 170.f, -170.f},
        {"frozen rotation", BodyType::Dynamic, true, 0.f, 45.f},
        {"kinematic", BodyType::Kinematic, false, 10.f, -60.f},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartIn([&c] {
            SceneObject* go = SceneObject::Create("body");
            go->transform()->SetRotation(Quaternion::AngleZ(c.from));
            auto* rb = go->Add<RigidBody>();
            rb->SetBodyType(c.type);
            rb->SetGravityScale(0.f);
            rb->freezeRotation = c.freezeRotation;
            go->Add<BoxCollider>();
        });
        SceneObject* go = Find("body");
        auto* rb = go->Find<RigidBody>();
        rb->TurnTo(c.to);
        EXPECT_NEAR(AngleDiff(rb->rotation(), c.from), 0.f, 1e-3f);
        Steps(1);
        EXPECT_NEAR(AngleDiff(rb->rotation(), c.to), 0.f, 1e-3f);
        EXPECT_NEAR(AngleDiff(go->transform()->rotation().angleZ(), c.to), 0.f, 1e-3f);
        EXPECT_NEAR(rb->angularVelocity(), 0.f, 1e-3f);
        Steps(2);
        EXPECT_NEAR(AngleDiff(rb->rotation(), c.to), 0.f, 1e-3f);
    }
}

// A body or a bare collider under a parent moved by the scene graph (an arrow
// on the bow, a target under its animated post) follows it and reports a
// contact with a resting dynamic body it is moved onto.
TEST_F(Bodies, ChildOfAMovedParentFollowsItAndMeetsWhatItIsMovedOnto) {
    for (bool withBody : {true, false}) {
        SCOPED_TRACE(withBody ? "kinematic body" : "collider alone");
        log.clear();
        StartIn([this, withBody] {
            SceneObject* bow = SceneObject::Create("bow");
            SceneObject* arrow = Box("arrow", {0.f, 0.f, 0.f}, true,
                                    withBody ? BodyType::Kinematic : BodyType::Static);
            arrow->transform()->SetParent(bow->transform());
            arrow->transform()->SetLocalPosition({1.f, 0.f, 0.f});
            SceneObject* bird = Box("bird", {4.f, 3.f, 0.f}, false, BodyType::Dynamic);
            bird->Find<RigidBody>()->SetGravityScale(0.f);
        });
        Steps(40);  // long enough for a resting body to fall asleep, were sleep allowed
        EXPECT_TRUE(log.empty());

        Find("bow")->transform()->SetPositionAndRotation({4.f, 2.f, 0.f}, Quaternion::AngleZ(90.f));
        Steps(1);
        if (auto* rb = Find("arrow")->Find<RigidBody>()) {
            EXPECT_NEAR(rb->position().x, 4.f, 1e-5f);
            EXPECT_NEAR(rb->position().y, 3.f, 1e-5f);
            EXPECT_NEAR(AngleDiff(rb->rotation(), 90.f), 0.f, 1e-3f);
        }
        Steps(1);
        EXPECT_EQ(log.size(), 2u);
    }
}

struct ScaleCase {
    const char* name;
    Vector3 scale;
    bool touches;
};

// A unit box on a scaled object spans its scaled size (walls are unit boxes
// with a scale), and a change of scale rebuilds it.
TEST_F(Bodies, UnitBoxSpansItsObjectsWorldScale) {
    const ScaleCase cases[] = {
        {"stretched", {4.f, 1.f, 1.f}, true},
        {"mirrored", {-4.f, 1.f, 1.f}, true},
        {"unit", {1.f, 1.f, 1.f}, false},
        {"flattened to nothing", {0.f, 1.f, 1.f}, false},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool scaleAfterStart : {false, true}) {
            log.clear();
            StartIn([this, &c, scaleAfterStart] {
                SceneObject* parent = SceneObject::Create("holder");
                SceneObject* wall = Box("wall", {0.f, 0.f, 0.f}, false);
                wall->transform()->SetParent(parent->transform());
                if (!scaleAfterStart) parent->transform()->SetLocalScale(c.scale);
                SceneObject* probe = Box("probe", {1.8f, 0.f, 0.f}, true, BodyType::Dynamic);
                probe->Find<RigidBody>()->SetGravityScale(0.f);
                probe->Find<BoxCollider>()->SetSize({0.2f, 0.2f});
            });
            Steps(2);
            if (scaleAfterStart) {
                EXPECT_TRUE(log.empty());
                Find("holder")->transform()->SetLocalScale(c.scale);
                Steps(2);
            }
            EXPECT_EQ(!log.empty(), c.touches) << (scaleAfterStart ? "scaled after start" : "scaled at start");
        }
    }
}

// Each copy of a template gets a body of its own; destroying one leaves the
// others falling.
TEST_F(Bodies, TemplateCopiesGetBodiesOfTheirOwn) {
    Templates::Register("PhysicsTestCrate", [] {
        SceneObject* crate = SceneObject::Create("crate");
        crate->Add<RigidBody>()->SetMass(3.f);
        crate->Add<BoxCollider>();
        return crate;
    });
    StartIn([] {});
    SceneObject* tpl = Templates::Get("PhysicsTestCrate");
    ASSERT_NE(tpl, nullptr);
    SceneObject* a = Copy(*tpl, Vector3{-2.f, 0.f, 0.f}, Quaternion::identity());
    SceneObject* b = Copy(*tpl, Vector3{2.f, 0.f, 0.f}, Quaternion::identity());
    Ref<SceneObject> refB(b);
    Steps(10);
    EXPECT_LT(a->transform()->position().y, -0.1f);
    EXPECT_NEAR(a->transform()->position().x, -2.f, 1e-5f);
    EXPECT_NEAR(b->transform()->position().x, 2.f, 1e-5f);
    EXPECT_EQ(a->Find<RigidBody>()->mass(), 3.f);

    Destroy(b);
    const float y = a->transform()->position().y;
    Steps(10);
    EXPECT_FALSE(refB);
    EXPECT_LT(a->transform()->position().y, y);
    EXPECT_EQ(tpl->transform()->position().y, 0.f);  // the template never moves
}
