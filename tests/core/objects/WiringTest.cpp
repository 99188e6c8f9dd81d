// Required fields: what counts as set, and how an empty one is named.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/objects/Wiring.h"
#include "tests/core/objects/EngineFixture.h"

namespace {

// Gives the required list a nested member to name; count is not listed there, so its zero is never
// reported.
struct Pair {
    Ref<SceneObject> first;
    int count = 0;
};

class Wired final : public Behaviour {
public:
    Ref<SceneObject> target;
    std::vector<Ref<SceneObject>> marks;
    std::vector<int> numbers;  // a list of values: only its emptiness counts
    Pair pair;
    std::shared_ptr<const int> picture;
    std::string sceneName = "Next";
    Event<> onDone;
    // The order here is the order of the reported names, which the first test compares exactly. A
    // nested member is reported under the path written here, "pair.first".
    REQUIRED_FIELDS(target, marks, numbers, pair.first, picture, sceneName, onDone)
};

// Keeps just the field names, so a whole report can be compared with one list.
std::vector<std::string> Fields(const std::vector<UnsetField>& unset) {
    std::vector<std::string> out;
    for (const UnsetField& u : unset) out.push_back(u.field);
    return out;
}

class Wiring : public EngineTest {};

TEST_F(Wiring, EveryKindOfFieldLeftEmptyIsNamedInDeclarationOrder) {
    StartIn([] {
        SceneObject* root = SceneObject::Create("Root");
        SceneObject* child = SceneObject::Create("Child");
        child->transform()->SetParent(root->transform(), false);
        child->SetActive(false);  // inactive objects are checked too
        auto* w = child->Add<Wired>();
        // The only listed field with a non-empty default, so it has to be cleared to count as
        // unset.
        w->sceneName.clear();
    });
    const std::vector<UnsetField> unset = UnsetFieldsIn(*Scenes::activeScene()->Find("Root"));
    EXPECT_EQ(Fields(unset), (std::vector<std::string>{"target", "marks", "numbers", "pair.first", "picture",
                                                       "sceneName", "onDone"}));
    ASSERT_FALSE(unset.empty());
    // The check starts at Root but the behaviour sits on its child, so the object is named by its
    // path from the root.
    EXPECT_EQ(unset[0].object, "Root/Child");
    EXPECT_TRUE(unset[0].behaviour.ends_with("::Wired")) << unset[0].behaviour;  // readable, not mangled
}

TEST_F(Wiring, AFullyWiredBehaviourPassesAndADestroyedTargetOrListElementIsNamed) {
    StartIn([] {
        SceneObject* a = SceneObject::Create("A");
        SceneObject* b = SceneObject::Create("B");
        auto* w = SceneObject::Create("W")->Add<Wired>();
        w->target = a;
        w->marks = {a, b};
        w->numbers = {1};
        w->pair.first = b;
        w->picture = std::make_shared<const int>(1);
        // A listener that does nothing is enough for the event to count as set.
        w->onDone.AddListener([] {});
    });
    SceneObject* w = Scenes::activeScene()->Find("W");
    EXPECT_TRUE(UnsetFieldsIn(*w).empty());

    Destroy(Scenes::activeScene()->Find("B"));
    // Destruction completes at the end of a frame, so one has to run before the references to B
    // read as empty.
    Frames(1);
    // A is still alive, so target and marks[0] pass. The list is not empty, so the dead element is
    // named by its index rather than the whole list as "marks".
    EXPECT_EQ(Fields(UnsetFieldsIn(*w)), (std::vector<std::string>{"marks[1]", "pair.first"}));
}

}  // namespace
