// A screen that changes shape mid-run (a window resized, made full screen,
// turned) shows exactly what a run started at the new size shows: arena,
// background, road, bow, HUD and panels, pixel for pixel on the software
// renderer.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/Persistent.h"
#include "core/Engine.h"
#include "core/headless/HeadlessBackend.h"
#include "core/platform/Application.h"
#include "core/time/GameTime.h"
#include "core/objects/Scene.h"
#include "core/ui/Ui.h"
#include "data/DataManager.h"
#include "play/GameController.h"
#include "tests/TempDir.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

struct Size {
    int w, h;
};

class ResizeTest : public ::testing::Test {
protected:
    std::filesystem::path dir = MakeTempDir("archery-resize");

    void TearDown() override {
        engine.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // `scene` on fresh data at `start`, drawn offscreen; the screen becomes
    // `later` at `resizeAt` seconds; `pauseAt` > 0 pauses the level game
    // then. The picture after `seconds`.
    std::vector<unsigned> Run(const std::string& scene, Size start, Size later, float resizeAt, float pauseAt,
                              float seconds) {
        engine.reset();
        UiSystem::Reset();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Application::SetDataFolder(dir.string());
        Application::SetPlatform(Platform::Other);
        DataManager::ResetForTests();
        engine = std::make_unique<Engine>();
        auto backend = std::make_unique<HeadlessBackend>(start.w, start.h);
        HeadlessBackend* offscreen = backend.get();
        engine->SetBackend(std::move(backend));
        engine->SetRendering(false);
        RegisterContent();
        EXPECT_TRUE(engine->LoadFirstScene(scene));
        EnsurePersistentObjects();
        const int frames = int(seconds * 60.f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            if (i == int(resizeAt * 60.f)) {
                EXPECT_TRUE(offscreen->Resize(later.w, later.h));
            }
            if (pauseAt > 0.f && i == int(pauseAt * 60.f) && GameController::instance)
                GameController::instance->PauseGame();
            engine->Frame(kFrame);
        }
        offscreen->Render();
        return offscreen->Pixels();
    }

    // The walls that catch stray arrows, unseen in the picture, and the
    // boards, whose sub-pixel place the picture may not show: where they stand.
    std::vector<float> Places() const {
        std::vector<float> at;
        for (const char* name :
             {"RightCollider", "LeftCollider", "TopCollider", "BottomCollider", "TargetHolder1", "TargetHolder2"})
            if (const Transform* wall = FindIn(name)) {
                at.push_back(wall->position().x);
                at.push_back(wall->position().y);
                at.push_back(wall->localScale().x);
                at.push_back(wall->localScale().y);
            }
        return at;
    }
    const Transform* FindIn(const std::string& name) const {
        std::vector<Transform*> stack;
        for (SceneObject* root : engine->activeScene()->rootObjects()) stack.push_back(root->transform());
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            if (t->sceneObject()->name == name) return t;
            for (Transform* c : t->children()) stack.push_back(c);
        }
        return nullptr;
    }

    static int Differing(const std::vector<unsigned>& a, const std::vector<unsigned>& b) {
        if (a.size() != b.size()) return -1;
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
        return n;
    }

    std::unique_ptr<Engine> engine;
};

TEST_F(ResizeTest, AScreenThatChangesShapeShowsWhatAStartAtTheNewSizeShows) {
    struct Case {
        const char* name;
        const char* scene;
        Size from, to;
        float resizeAt, pauseAt;
    };
    const Case cases[] = {
        {"level in play, wider", "Level01", {1280, 720}, {2340, 1080}, 4.f, 0.f},
        {"level in its count-down, narrower", "Level01", {1920, 1080}, {1024, 768}, 1.f, 0.f},
        {"level paused, turned to portrait", "Level01", {1920, 1080}, {1080, 1920}, 4.5f, 4.f},
        {"night level with blockers", "Level50", {2340, 1080}, {1280, 960}, 2.f, 0.f},
        // Boards that swing sideways and a cloud that drifts: to the last bit where a start there has them.
        {"a board swinging sideways, turned to portrait", "Level05", {1920, 1080}, {1080, 1920}, 3.2f, 0.f},
        {"two boards swinging sideways, narrower", "Level46", {1920, 1080}, {1000, 900}, 3.3f, 0.f},
        {"a drifting cloud, narrower", "Level36", {1920, 1080}, {1100, 1000}, 4.1f, 0.f},
        {"home", "HomeLevel", {1280, 720}, {1920, 1080}, 0.5f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned> resized = Run(c.scene, c.from, c.to, c.resizeAt, c.pauseAt, 5.f);
        const std::vector<float> resizedPlaces = Places();
        const std::vector<unsigned> fresh = Run(c.scene, c.to, c.to, 0.f, c.pauseAt, 5.f);
        ASSERT_EQ(resized.size(), size_t(c.to.w) * size_t(c.to.h));
        EXPECT_EQ(Differing(resized, fresh), 0);
        EXPECT_EQ(resizedPlaces, Places());
    }
}

}  // namespace
