/*
 * Checks which teaching aids a player sees, and when, by running real levels in the engine and
 * looking up visible interface elements by name. Each test loads a scene on a fresh save, lets
 * game time pass, and looks again at the start panel, after the countdown and, in the first level,
 * around a drag. The order matters, since the hand appears only once play has begun and goes for
 * good with the first shot.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "content/Content.h"
#include "content/Persistent.h"
#include "core/Engine.h"
#include "core/platform/Application.h"
#include "core/platform/Log.h"
#include "core/ui/Ui.h"
#include "data/DataManager.h"
#include "tests/TempDir.h"

namespace {

class Teaching : public ::testing::Test {
protected:
    std::filesystem::path dataDir = MakeTempDir("archery-teaching");
    Engine engine;

    void SetUp() override {
        Application::SetDataFolder(dataDir.string());
        Application::SetPlatform(Platform::Other);
        DataManager::ResetForTests();
        Log::SetQuiet(true);
        engine.SetScreenSize(1920, 1080);
        RegisterContent();
    }
    void TearDown() override {
        DataManager::ResetForTests();
        Log::SetQuiet(false);
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
    void Load(const std::string& scene) {
        ASSERT_TRUE(engine.LoadFirstScene(scene));
        EnsurePersistentObjects();
    }
    void Run(float seconds) { engine.RunFor(seconds); }
    // The list is static so that the returned pointer outlives the call. The next call replaces
    // the list, so copy whatever is needed later before calling again.
    static const UiElement* Shown(const std::string& name) {
        static std::vector<UiElement> last;
        last = UiSystem::VisibleElements();
        const auto it = std::find_if(last.begin(), last.end(), [&](const UiElement& e) { return e.name == name; });
        return it == last.end() ? nullptr : &*it;
    }
    // Runs a frame after each event, so a press, a move and a release reach the game in separate
    // frames.
    void Pointer(PointerEvent::Type type, Vector2 at) {
        PointerEvent e;
        e.type = type;
        e.position = at;
        engine.PushPointer(e);
        engine.Frame(1.f / 60.f);
    }
};

TEST_F(Teaching, TheFirstLevelExplainsTheDragAndTheBirdsAndShowsAHandUntilTheFirstShot) {
    Load("Level01");
    Run(0.5f);
    const UiElement* aim = Shown("AimTip");
    ASSERT_NE(aim, nullptr);
    EXPECT_EQ(aim->text, "Drag down to aim up, drag back to pull.");
    const UiElement* bird = Shown("BirdTip");
    ASSERT_NE(bird, nullptr);
    EXPECT_EQ(bird->text, "Mind the birds: hitting one ends the game.");
    EXPECT_EQ(Shown("DragHintHand"), nullptr) << "no hand over the start panel";

    Run(3.f);  // the countdown is over
    const UiElement* hand = Shown("DragHintHand");
    ASSERT_NE(hand, nullptr);
    // Copied as a number because the next Shown call invalidates `hand`.
    const float x0 = hand->rect.x;
    Run(0.5f);
    ASSERT_NE(Shown("DragHintHand"), nullptr);
    EXPECT_NE(Shown("DragHintHand")->rect.x, x0) << "the hand shows the drag";

    Pointer(PointerEvent::Type::Down, {400.f, 540.f});
    Pointer(PointerEvent::Type::Move, {250.f, 560.f});
    Run(0.2f);
    EXPECT_EQ(Shown("DragHintHand"), nullptr) << "hidden while the player drags";
    Pointer(PointerEvent::Type::Up, {250.f, 560.f});
    Run(2.f);
    EXPECT_EQ(Shown("DragHintHand"), nullptr) << "gone after the first shot";
}

TEST_F(Teaching, LaterLevelsOnlyWarnAboutTheBirds) {
    Load("Level11");
    Run(0.5f);
    EXPECT_EQ(Shown("AimTip"), nullptr);
    EXPECT_NE(Shown("BirdTip"), nullptr);
    // Four seconds in all, past the point where the first level already shows its hand, so the
    // start panel cannot explain its absence.
    Run(3.5f);
    EXPECT_EQ(Shown("DragHintHand"), nullptr);
}

}  // namespace
