#pragma once
// The home scene as the game builds it, on a fresh data folder, with the
// device clock held still so that the chest countdown can be read exactly.

#include <string>

#include "content/MenuScenes.h"
#include "core/animation/Animator.h"
#include "core/platform/DateTime.h"
#include "core/ui/Ui.h"
#include "data/DataManager.h"
#include "menus/HomeController.h"
#include "tests/core/objects/EngineFixture.h"
#include "tests/menus/TempDataFolder.h"

class HomeSceneTest : public EngineTest {
protected:
    // A moment whose parts are easy to read in the expectations.
    const DateTime now = DateTime::FromParts(2026, 5, 14, 10, 20, 30);

    void SetUp() override {
        RegisterMenuScenes();
        DateTime::SetFixedNow(now);
    }
    void TearDown() override { DateTime::ClearFixedNow(); }

    // Stores the chest moment `secondsFromNow` ahead and starts the home scene.
    void StartHome(double secondsFromNow) {
        DataManager::GetInstance().SetLastChestOpened(DailyChestData(now.AddSeconds(secondsFromNow)));
        ASSERT_TRUE(engine.LoadFirstScene("HomeLevel"));
        Frames(1);
    }
    void SetClock(double secondsFromStart) { DateTime::SetFixedNow(now.AddSeconds(secondsFromStart)); }

    static HomeController& home() { return *HomeController::instance; }
    static SceneObject* Named(const std::string& name) { return Scenes::activeScene()->Find(name); }
    static bool Shown(const std::string& name) {
        SceneObject* go = Named(name);
        return go && go->isActiveInTree();
    }
    static std::string CountDown() { return home().chestCountDownText->text; }
    static void Click(const std::string& name) { Named(name)->Find<Button>()->onClick.Invoke(); }
    static Animator& chestAnimator() { return *home().chestStruct->Find<Animator>(); }
    // The gift panel opened over the home screen, or nullptr.
    static SceneObject* GiftPanel() {
        Transform* panel = home().chestPanel->transform();
        for (Transform* child : panel->children())
            if (child->sceneObject()->name == "OpenChestPanel") return child->sceneObject();
        return nullptr;
    }

    TempDataFolder data;
};
