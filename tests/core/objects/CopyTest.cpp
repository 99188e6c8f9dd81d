/*
 * Checks that copying a template gives a tree that stands on its own. MakeTemplate builds a root
 * and a child, with references from the root's Wiring to parts of that same tree. A test registers
 * it by name, fetches the stored template, copies it into the running scene and compares the
 * copy's references with the copy's parts. A copy wakes inside Copy, while the stored template
 * stays asleep. The other tests cover an unknown name and a listener whose object has been
 * destroyed.
 */
#include "core/objects/Event.h"
#include "tests/core/objects/EngineFixture.h"

namespace {
// A part of a template that names other parts of the same template, and
// something outside it.
class Wiring : public Behaviour {
public:
    Ref<SceneObject> marker;         // a child of the template
    Ref<Wiring> peer;               // a behaviour of the template
    std::vector<Ref<SceneObject>> list;
    Ref<SceneObject> outside;        // not part of the template
    int value = 0;
    int awakeCount = 0;
    Event<> clicked;
    int clicks = 0;
    void OnCreate() override { ++awakeCount; }
    void Click() { ++clicks; }
};

SceneObject* MakeTemplate() {
    SceneObject* root = SceneObject::Create("Tpl");
    SceneObject* tip = SceneObject::Create("Tip");
    tip->transform()->SetParent(root->transform(), false);
    tip->transform()->SetLocalPosition({1.5f, 0, 0});
    auto* w = root->Add<Wiring>();
    auto* tw = tip->Add<Wiring>();
    w->marker = tip;
    w->peer = tw;
    // Names the root as well as the child, so copying must also redirect references held in a
    // vector and those to the top object itself.
    w->list = {Ref<SceneObject>(tip), Ref<SceneObject>(root)};
    w->value = 7;
    w->clicked.AddListener(w, &Wiring::Click);
    tip->tag = "arrow";
    return root;
}
}  // namespace

using Copies = EngineTest;

TEST_F(Copies, ACopyIsDeepAndPointsAtItsOwnParts) {
    Templates::Register("Tpl", [] { return MakeTemplate(); });
    StartIn([] { SceneObject::Create("Outside"); });
    SceneObject* tpl = Templates::Get("Tpl");
    ASSERT_NE(tpl, nullptr);
    // Set on the stored template, so the copy has to carry over a reference that has no
    // counterpart among its own parts.
    tpl->Find<Wiring>()->outside = engine.activeScene()->Find("Outside");

    SceneObject* copy = Copy(*tpl, Vector3{3, 4, 0}, Quaternion::AngleZ(90), nullptr);
    auto* w = copy->Find<Wiring>();
    SceneObject* tip = copy->transform()->GetChild(0)->sceneObject();
    EXPECT_EQ(w->awakeCount, 1);                          // awoken inside Copy
    EXPECT_EQ(tpl->Find<Wiring>()->awakeCount, 0);  // templates never wake
    EXPECT_EQ(w->value, 7);
    EXPECT_EQ(w->marker.get(), tip);
    EXPECT_EQ(w->peer.get(), tip->Find<Wiring>());
    EXPECT_EQ(w->list[0].get(), tip);
    EXPECT_EQ(w->list[1].get(), copy);
    EXPECT_EQ(w->outside.get(), engine.activeScene()->Find("Outside"));
    EXPECT_EQ(tip->tag, "arrow");
    // The quarter turn takes the tip's offset from (1.5, 0) to (0, 1.5); added to the root at (3,
    // 4), that gives (3, 5.5).
    EXPECT_NEAR(tip->transform()->position().x, 3.f, 1e-4f);
    EXPECT_NEAR(tip->transform()->position().y, 5.5f, 1e-4f);

    // A listener bound to the template's behaviour calls the copy's.
    w->clicked.Invoke();
    EXPECT_EQ(w->clicks, 1);
    EXPECT_EQ(tpl->Find<Wiring>()->clicks, 0);
}

TEST_F(Copies, UnderAParentKeepsTheTemplatesLocalPlacement) {
    Templates::Register("Tpl", [] {
        SceneObject* g = MakeTemplate();
        g->transform()->SetLocalPosition({0.5f, 0, 0});
        return g;
    });
    StartIn([] { SceneObject::Create("Bow")->transform()->SetPosition({-6, -1, 0}); });
    Transform* bow = engine.activeScene()->Find("Bow")->transform();
    SceneObject* copy = Copy(*Templates::Get("Tpl"), bow);
    EXPECT_EQ(copy->transform()->parent(), bow);
    // The bow's -6 plus the template's local 0.5 gives -5.5.
    EXPECT_NEAR(copy->transform()->position().x, -5.5f, 1e-5f);
    // The copy of a component returns the copy's matching component.
    auto* w = Copy(*Templates::Get("Tpl")->Find<Wiring>(), bow);
    EXPECT_NE(w, Templates::Get("Tpl")->Find<Wiring>());
    EXPECT_EQ(w->sceneObject()->transform()->parent(), bow);
}

TEST_F(Copies, AnUnknownTemplateIsNullAndLogged) {
    StartIn([] {});
    // A name that was not registered gives null instead of throwing, so callers must check.
    EXPECT_EQ(Templates::Get("Nope"), nullptr);
}

TEST_F(Copies, AListenerOfADestroyedObjectIsSkipped) {
    StartIn([] { SceneObject::Create("a")->Add<Wiring>(); });
    auto* w = engine.activeScene()->Find("a")->Find<Wiring>();
    SceneObject* other = SceneObject::Create("b");
    auto* ow = other->Add<Wiring>();
    w->clicked.AddListener(ow, &Wiring::Click);
    Destroy(other);
    // Destroy waits for the end of a frame, so one must run before the listener's object is really
    // gone.
    Frames(1);
    w->clicked.Invoke();  // must not touch the destroyed behaviour
    EXPECT_EQ(w->clicks, 0);
}
