/*
 * Checks scene switching against a live engine. A routine started on one behaviour begins a
 * background load and holds back its activation while recording progress each frame, and the test
 * then releases it and looks at which objects are left. A second test asks for an unregistered
 * scene and checks that the running one stays.
 */
#include "core/platform/Log.h"
#include "tests/core/objects/EngineFixture.h"

namespace {
class Survivor : public Behaviour {
public:
    static inline int destroyed = 0;
    // Moves the object to the persistent scene, which is why the test looks up "keeper" there and
    // not in the active scene.
    void OnCreate() override { KeepAcrossScenes(sceneObject()); }
    void OnDestroyed() override { ++destroyed; }
};
class Loader : public Behaviour {
public:
    std::shared_ptr<SceneLoad> op;
    std::vector<float> progress;
    Routine Load() {
        op = Scenes::LoadAsync("Second");
        // Set before the first co_await, so no frame can pass in which the load might activate by
        // itself.
        op->activationAllowed = false;
        while (op->progress() < 0.9f) {
            progress.push_back(op->progress());
            co_await NextFrame{};
        }
        progress.push_back(op->progress());
    }
};
}  // namespace

using SceneLoading = EngineTest;

TEST_F(SceneLoading, AsyncLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
    Scenes::Register("Second", [] { SceneObject::Create("InSecond"); });
    StartIn([] {
        SceneObject::Create("keeper")->Add<Survivor>();
        SceneObject::Create("loader")->Add<Loader>();
    });
    Frames(1);
    Ref<Loader> loader(engine.activeScene()->Find("loader")->Find<Loader>());
    Ref<SceneObject> keeper(engine.persistentScene()->Find("keeper"));
    loader->StartRoutine(loader->Load());
    // This shared copy keeps the operation readable after the switch destroys the loader.
    // StartRoutine must already have run Load up to its first co_await, or op would still be null.
    auto op = loader->op;
    Frames(10);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->done());
    EXPECT_EQ(engine.activeScene()->name(), "TestScene");
    // At least one value below 0.9 from the loop, plus the one pushed after it.
    EXPECT_GE(loader->progress.size(), 2u);
    EXPECT_FLOAT_EQ(loader->progress.back(), 0.9f);

    op->activationAllowed = true;
    Frames(1);
    EXPECT_TRUE(op->done());
    EXPECT_EQ(engine.activeScene()->name(), "Second");
    EXPECT_NE(engine.activeScene()->Find("InSecond"), nullptr);
    EXPECT_FALSE(loader);  // the old scene's behaviours are gone
    EXPECT_TRUE(keeper);   // the persistent object survived
    EXPECT_EQ(Survivor::destroyed, 0);
}

TEST_F(SceneLoading, AnUnknownNameIsLoggedAndChangesNothing) {
    StartIn([] { SceneObject::Create("here"); });
    Log::StartCapture();
    auto op = Scenes::LoadAsync("Missing");
    const auto lines = Log::captured();
    Log::StopCapture();
    EXPECT_FALSE(op->valid());
    EXPECT_TRUE(op->done());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Missing"), std::string::npos);
    Frames(3);
    EXPECT_NE(engine.activeScene()->Find("here"), nullptr);
    EXPECT_FALSE(engine.LoadFirstScene("Missing"));
}
