/*
 * Drives an asynchronous scene switch one frame at a time and checks what outlives it. One
 * behaviour starts the load with activation held back and samples its progress in a coroutine,
 * while another moves its own object to the persistent scene on waking. The first test then allows
 * activation and steps a single frame to see the new scene in place, and the second asks for a
 * name that was not registered.
 */
#include "core/Debug.h"
#include "tests/core/EngineFixture.h"

namespace {
class Survivor : public Behaviour {
public:
    static inline int destroyed = 0;
    void Awake() override { DontDestroyOnLoad(gameObject()); }
    void OnDestroy() override { ++destroyed; }
};
class Loader : public Behaviour {
public:
    std::shared_ptr<AsyncOperation> op;
    std::vector<float> progress;
    Routine Load() {
        op = SceneManager::LoadSceneAsync("Second");
        op->allowSceneActivation = false;
        // With activation held, progress stops at 0.9, so a loop waiting for 1 would not end by
        // itself.
        while (op->progress() < 0.9f) {
            progress.push_back(op->progress());
            co_await NextFrame{};
        }
        progress.push_back(op->progress());
    }
};
}  // namespace

using Scenes = EngineTest;

TEST_F(Scenes, AsyncLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
    SceneManager::Register("Second", [] { GameObject::Create("InSecond"); });
    StartIn([] {
        GameObject::Create("keeper")->AddComponent<Survivor>();
        GameObject::Create("loader")->AddComponent<Loader>();
    });
    Frames(1);
    // Ref, unlike a raw pointer, can still be tested once the scene switch has destroyed the
    // loader.
    Ref<Loader> loader(engine.activeScene()->Find("loader")->GetComponent<Loader>());
    Ref<GameObject> keeper(engine.persistentScene()->Find("keeper"));
    loader->StartCoroutine(loader->Load());
    // StartCoroutine has already run Load up to its first wait, so op is set. This copy keeps the
    // operation alive after the loader is gone.
    auto op = loader->op;
    Frames(10);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine.activeScene()->name(), "TestScene");
    EXPECT_GE(loader->progress.size(), 2u);
    EXPECT_FLOAT_EQ(loader->progress.back(), 0.9f);

    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(engine.activeScene()->name(), "Second");
    EXPECT_NE(engine.activeScene()->Find("InSecond"), nullptr);
    EXPECT_FALSE(loader);  // the old scene's behaviours are gone
    EXPECT_TRUE(keeper);   // the persistent object survived
    EXPECT_EQ(Survivor::destroyed, 0);
}

TEST_F(Scenes, AnUnknownNameIsLoggedAndChangesNothing) {
    StartIn([] { GameObject::Create("here"); });
    Debug::StartCapture();
    auto op = SceneManager::LoadSceneAsync("Missing");
    const auto lines = Debug::captured();
    Debug::StopCapture();
    EXPECT_FALSE(op->valid());
    EXPECT_TRUE(op->isDone());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Missing"), std::string::npos);
    Frames(3);
    EXPECT_NE(engine.activeScene()->Find("here"), nullptr);
    EXPECT_FALSE(engine.LoadFirstScene("Missing"));
}
