/*
 * Checks how a transform combines its own placement with its parent's, what changing the parent
 * preserves, and how lookups walk the hierarchy. Each test starts an empty scene first, because
 * objects are created into a running one. Positions are compared per axis with a small tolerance,
 * since rotations go through floating-point quaternions.
 */
#include <cmath>

#include "tests/core/objects/EngineFixture.h"

namespace {
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

using Transforms = EngineTest;

TEST_F(Transforms, WorldValuesComposeThroughTheParent) {
    StartIn([] {});
    SceneObject* p = SceneObject::Create("p");
    p->transform()->SetPosition({1, 2, 0});
    p->transform()->SetRotation(Quaternion::AngleZ(90));
    p->transform()->SetLocalScale({2, 2, 1});
    SceneObject* c = SceneObject::Create("c");
    c->transform()->SetParent(p->transform(), false);
    c->transform()->SetLocalPosition({1, 0, 0});
    // Scale applies first, then rotation, then translation: (1,0) doubles to (2,0), turns by 90
    // degrees to (0,2), and moves by (1,2) to (1,4).
    ExpectNear(c->transform()->position(), {1, 4, 0});
    EXPECT_NEAR(c->transform()->rotation().angleZ(), 90.f, 1e-3f);
    ExpectNear(c->transform()->InverseTransformPoint(c->transform()->position()), {0, 0, 0});
}

TEST_F(Transforms, SetParentKeepsWorldPlacementOrLocalPlacement) {
    StartIn([] {});
    SceneObject* p = SceneObject::Create("p");
    p->transform()->SetPosition({5, -1, 0});
    p->transform()->SetRotation(Quaternion::AngleZ(30));
    SceneObject* a = SceneObject::Create("a");
    a->transform()->SetPosition({2, 3, 0});
    a->transform()->SetRotation(Quaternion::AngleZ(10));
    a->transform()->SetParent(p->transform(), true);
    ExpectNear(a->transform()->position(), {2, 3, 0});
    EXPECT_NEAR(a->transform()->rotation().angleZ(), 10.f, 1e-3f);
    // Detaching with true must likewise write the world placement back into the local values.
    a->transform()->SetParent(nullptr, true);
    ExpectNear(a->transform()->position(), {2, 3, 0});

    SceneObject* b = SceneObject::Create("b");
    b->transform()->SetLocalPosition({1, 0, 0});
    // With false the local numbers stay as they are, so b jumps in world space.
    b->transform()->SetParent(p->transform(), false);
    ExpectNear(b->transform()->localPosition(), {1, 0, 0});
}

TEST_F(Transforms, ReplacingOnlyZOfTheRotationSettlesAtTwiceTheArcSine) {
    StartIn([] {});
    Transform* t = SceneObject::Create("bow")->transform();
    // Each pass overwrites z and keeps the w left by the last normalisation, so w shrinks until z
    // and w form a unit quaternion by themselves. For 0.6, w goes 1, 0.857, 0.819 and on towards
    // 0.8, which gives 2·asin(0.6), about 73.7 degrees. Twenty passes are ample for the tolerance.
    for (float v : {-0.4f, 0.6f}) {
        t->SetLocalRotation(Quaternion::identity());
        for (int frame = 0; frame < 20; ++frame) {
            Quaternion q = t->localRotation();
            t->SetLocalRotation({q.x, q.y, v, q.w});
        }
        EXPECT_NEAR(t->localRotation().angleZ(), 2.f * std::asin(v) * 57.29578f, 0.01f) << v;
    }
}

TEST_F(Transforms, FindsComponentsOnParentsAndChildren) {
    StartIn([] {});
    SceneObject* p = SceneObject::Create("p");
    p->Add<Recorder>();
    SceneObject* c = SceneObject::Create("c");
    c->transform()->SetParent(p->transform());
    SceneObject* g = SceneObject::Create("g");
    g->transform()->SetParent(c->transform());
    auto* deep = g->Add<Recorder>();
    // The upward search begins at the object itself, so g finds its own component before p's; c
    // has none and goes on to p.
    EXPECT_EQ(g->FindInParent<Recorder>(), deep);
    EXPECT_EQ(c->FindInParent<Recorder>(), p->Find<Recorder>());
    EXPECT_EQ(c->FindInChildren<Recorder>(), deep);
    // An inactive object is skipped by the downward search unless true is passed.
    g->SetActive(false);
    EXPECT_EQ(c->FindInChildren<Recorder>(), nullptr);
    EXPECT_EQ(c->FindInChildren<Recorder>(true), deep);
    EXPECT_EQ(p->transform()->FindChild("c/g"), g->transform());
    g->tag = "arrow";
    EXPECT_TRUE(deep->HasTag("arrow"));
}
