// The menus at rest draw nothing: home with its chest clock, and the settings
// panel over it, draw a frame only when something on them changes (the
// clock's second, a press on a toggle), in the game's own scenes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "content/Content.h"
#include "content/Persistent.h"
#include "core/Engine.h"
#include "core/headless/HeadlessBackend.h"
#include "core/platform/Application.h"
#include "core/platform/DateTime.h"
#include "core/objects/Scene.h"
#include "core/ui/Ui.h"
#include "data/DataManager.h"
#include "tests/TempDir.h"

namespace {

constexpr float kFrame = 1.f / 64.f;

class StillMenusTest : public ::testing::Test {
protected:
    const DateTime now = DateTime::FromParts(2026, 5, 14, 10, 20, 30);
    std::filesystem::path dir = MakeTempDir("archery-still-menus");
    std::unique_ptr<Engine> engine;
    HeadlessBackend* backend = nullptr;

    void SetUp() override {
        Application::SetDataFolder(dir.string());
        Application::SetPlatform(Platform::Other);
        DataManager::ResetForTests();
        DateTime::SetFixedNow(now);
        engine = std::make_unique<Engine>();
        auto offscreen = std::make_unique<HeadlessBackend>(640, 360);
        ASSERT_TRUE(offscreen->ok()) << offscreen->error();
        backend = offscreen.get();
        engine->SetBackend(std::move(offscreen));
        RegisterContent();
        EnsurePersistentObjects();
        // The chest is an hour away: the clock counts down and shows.
        DataManager::GetInstance().SetLastChestOpened(DailyChestData(now.AddSeconds(3600.0)));
        ASSERT_TRUE(engine->LoadFirstScene("HomeLevel"));
    }
    void TearDown() override {
        engine.reset();
        UiSystem::Reset();
        DateTime::ClearFixedNow();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    uint64_t drawn() const { return backend->framesDrawn(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kFrame);
    }
    // Frames drawn over the next `n`.
    int DrawnOver(int n) {
        const uint64_t before = drawn();
        Frames(n);
        return int(drawn() - before);
    }
    void Press(const std::string& name) {
        const auto list = UiSystem::VisibleElements();
        const auto e = std::find_if(list.begin(), list.end(), [&](const UiElement& x) { return x.name == name; });
        ASSERT_NE(e, list.end()) << name << " is not on screen";
        const Vector2 p{e->rect.x + e->rect.width * 0.5f, e->rect.y + e->rect.height * 0.5f};
        engine->PushPointer({PointerEvent::Type::Down, PointerDevice::Mouse, p});
        engine->Frame(kFrame);
        engine->PushPointer({PointerEvent::Type::Up, PointerDevice::Mouse, p});
        engine->Frame(kFrame);
    }
    // Untouched for a while, the menus' flourishes come to rest.
    void Settle() { Frames(64 * 7); }
    // The device clock one second on: the chest's count-down changes.
    void NextSecond(int* second) { DateTime::SetFixedNow(now.AddSeconds(double(++*second))); }
};

TEST_F(StillMenusTest, HomeAndTheSettingsPanelDrawOnlyWhenSomethingOnThemChanges) {
    int second = 0;
    for (const bool settings : {false, true}) {
        SCOPED_TRACE(settings ? "the settings panel over home" : "home");
        if (settings) Press("settingsButton");
        Settle();
        EXPECT_EQ(DrawnOver(64), 0);
        // The clock's next second is drawn, in the very next frame, once.
        NextSecond(&second);
        EXPECT_EQ(DrawnOver(1), 1);
        EXPECT_EQ(DrawnOver(64), 0);
    }
    // A toggle pressed on the panel shows its new state at once, then all is still again.
    const uint64_t before = drawn();
    Press("musicToggle");
    EXPECT_GT(drawn(), before);
    Settle();
    EXPECT_EQ(DrawnOver(64), 0);
}

}  // namespace
