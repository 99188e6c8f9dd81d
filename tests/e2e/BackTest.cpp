// Back (Escape, a phone's or a browser's back button) on every screen: it
// pauses a level in play, closes the top panel, leaves a screen for the one
// before it, and on home asks before quitting.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/Engine.h"
#include "core/objects/Scene.h"
#include "core/platform/Application.h"
#include "core/time/GameTime.h"
#include "core/ui/Ui.h"
#include "play/GameController.h"
#include "tests/TempDir.h"
#include "tests/e2e/FreshLevel.h"

namespace {

// Runs whole scenes and checks what a Back event does to them. Each test calls Start, which builds
// an engine on an emptied folder, then alternates Back with reads of the scene tree, the scene
// name or the controller's state. Back also runs frames, so a check sees the result of the event.
// Every other helper needs the engine that Start made.
constexpr float kFrame = 1.f / 64.f;

class BackTest : public ::testing::Test {
protected:
    std::filesystem::path dir = MakeTempDir("archery-back");

    void TearDown() override {
        engine.reset();
        // With an error code, remove_all reports a failure instead of throwing, so a failed
        // clean-up does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    void Start(const std::string& scene, float seconds) {
        // The old engine must go first: the assignment below would otherwise build the new one, on
        // the emptied folder, while the old one still lives. A test that starts several scenes
        // relies on this.
        engine.reset();
        UiSystem::Reset();
        engine = StartInFreshData(dir, scene);
        ASSERT_TRUE(engine);
        engine->RunFor(seconds, kFrame);
    }
    void Back() {
        engine->PushAppEvent(AppEvent::Back);
        // A quarter of a second is 16 steps of 1/64 s, a value that floats hold exactly.
        engine->RunFor(0.25f, kFrame);
    }
    // Shown: active, with every ancestor active.
    bool Shown(const std::string& name) const {
        // Held in a std::function so that the lambda can call itself by name.
        std::function<bool(Transform*)> search = [&](Transform* t) {
            // An inactive object ends its whole branch, so a panel under a hidden parent does not
            // count even if its name matches.
            if (!t->sceneObject()->isActiveInTree()) return false;
            if (t->sceneObject()->name == name) return true;
            for (Transform* child : t->children())
                if (search(child)) return true;
            return false;
        };
        for (SceneObject* root : engine->activeScene()->rootObjects())
            if (search(root->transform())) return true;
        return false;
    }
    std::string Scene() const { return engine->activeScene()->name(); }
    GameController::GState State() const { return GameController::instance->state(); }

    std::unique_ptr<Engine> engine;
};

TEST_F(BackTest, OnHomeItAsksBeforeQuittingAndBackAgainStays) {
    Start("HomeLevel", 1.f);
    Back();
    EXPECT_TRUE(Shown("QuitPanel"));
    EXPECT_FALSE(Application::quitRequested());
    Back();
    EXPECT_FALSE(Shown("QuitPanel"));
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_EQ(Scene(), "HomeLevel");
}

TEST_F(BackTest, OnHomeTheSettingsPanelClosesBeforeAnythingElse) {
    Start("HomeLevel", 1.f);
    // The settings button, as a player presses it.
    for (const UiElement& e : UiSystem::VisibleElements())
        if (e.name == "settingsButton") {
            const Vector2 at{e.rect.x + e.rect.width * 0.5f, e.rect.y + e.rect.height * 0.5f};
            // Down and up at the same point, the button's centre, make a press and not a drag.
            engine->PushPointer({PointerEvent::Type::Down, PointerDevice::Mouse, at});
            engine->PushPointer({PointerEvent::Type::Up, PointerDevice::Mouse, at});
        }
    engine->RunFor(0.25f, kFrame);
    ASSERT_TRUE(Shown("SettingsPanel"));
    Back();
    EXPECT_FALSE(Shown("SettingsPanel"));
    // One Back does one thing: it closes the settings without also asking about quitting.
    EXPECT_FALSE(Shown("QuitPanel"));
}

TEST_F(BackTest, TheLevelSelectAndTheShopGoBackHome) {
    for (const char* scene : {"SelectLevel", "ShopLevel"}) {
        SCOPED_TRACE(scene);
        Start(scene, 1.f);
        Back();
        // The change of scene gets more time than the quarter second in Back.
        engine->RunFor(2.f, kFrame);
        EXPECT_EQ(Scene(), "HomeLevel");
    }
}

TEST_F(BackTest, InALevelItPausesPlayAndClosesWhatIsOpen) {
    using G = GameController::GState;
    Start("Level01", 1.f);
    Back();  // the count-down: nothing to pause yet
    EXPECT_EQ(State(), G::LOADING);
    EXPECT_FALSE(Shown("PausePanel"));

    engine->RunFor(3.f, kFrame);
    ASSERT_EQ(State(), G::PLAYING);
    Back();
    EXPECT_EQ(State(), G::PAUSED);
    EXPECT_TRUE(Shown("PausePanel"));
    Back();
    EXPECT_EQ(State(), G::PLAYING);
    EXPECT_FALSE(Shown("PausePanel"));
    // Resuming must also restore the time scale, or play would be on but not at normal speed.
    EXPECT_EQ(GameTime::scale(), 1.f);

    GameController::instance->Settings();
    engine->RunFor(0.25f, kFrame);
    Back();
    EXPECT_FALSE(Shown("SettingsPanel"));
    EXPECT_EQ(State(), G::PLAYING);

    // Lost, the way out is the one to the levels.
    GameController::instance->timeLeft = 0;
    // The controller needs frames to notice that the time has run out.
    engine->RunFor(0.25f, kFrame);
    if (Shown("watchVideoPanel")) Back();  // declined: the game-over panel beneath
    ASSERT_TRUE(Shown("gameOverPanel"));
    Back();
    engine->RunFor(2.f, kFrame);
    EXPECT_EQ(Scene(), "SelectLevel");
}

}  // namespace
