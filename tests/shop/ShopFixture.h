#pragma once
// The shop scene as the game builds it, in a fresh data folder, with the
// local ads service answering as each test asks and a fixed clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ads/AdsManager.h"
#include "content/Content.h"
#include "content/Persistent.h"
#include "core/Engine.h"
#include "core/ads/AdsService.h"
#include "core/objects/Scene.h"
#include "core/platform/Application.h"
#include "core/platform/DateTime.h"
#include "core/platform/Preferences.h"
#include "core/time/GameTime.h"
#include "core/ui/Ui.h"
#include "data/DataManager.h"
#include "shop/ShopController.h"
#include "tests/TempDir.h"

class ShopTest : public ::testing::Test {
protected:
    // Frames of 1/64 s are exact in binary, so waits end on known frames.
    static constexpr float kDt = 1.f / 64.f;
    const DateTime start = DateTime::FromParts(2026, 5, 10, 12, 0, 0);

    void SetUp() override {
        dataDir_ = MakeTempDir("archery-shop");
        Application::SetDataFolder(dataDir_.string());
        // The ads service runs on the phone platforms only.
        Application::SetPlatform(Platform::Android);
        Application::SetInternetOverride(true);
        Preferences::Reload();
        DataManager::ResetForTests();
        AdsService::Reset();
        AdsService::SetMode(AdsMode::Finish);
        DateTime::SetFixedNow(start);
    }
    void TearDown() override {
        engine.reset();
        AdsService::Reset();
        DateTime::ClearFixedNow();
        Application::ClearInternetOverride();
        Application::SetPlatform(Platform::Other);
        DataManager::ResetForTests();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }

    /// Opens the shop with this much stored gold and runs its first frame.
    void Open(int gold = 0) {
        if (gold != 0) data().SetGoldStorage(gold);
        engine.reset();  // one engine at a time
        engine = std::make_unique<Engine>();
        RegisterContent();
        EnsurePersistentObjects();
        ASSERT_TRUE(engine->LoadFirstScene("ShopLevel"));
        SceneObject* go = Scenes::activeScene()->Find("ShopController");
        ASSERT_NE(go, nullptr);
        shop_ = go->Find<ShopController>();
        ASSERT_TRUE(shop_);
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kDt);
    }
    /// Runs frames until the gold text stops counting.
    void Settle() { Frames(int(data().GetGoldStorage() / 10) + 2); }
    /// Presses a button as its onClick binding does.
    static void Press(const Ref<Button>& button) {
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->sceneObject()->isActiveInTree()) << button->sceneObject()->name << " is hidden";
        button->onClick.Invoke();
    }
    /// Presses the watch-video button and runs the frame that brings the outcome.
    void Watch() {
        Press(shop_->watchVideoButton);
        Frames(1);
    }
    static std::string LabelOf(const Ref<Button>& button) { return button->FindInChildren<Text>(true)->text; }
    static Color ColorOf(const Ref<Button>& button) { return button->FindInChildren<Text>(true)->color; }
    static bool Shown(const Ref<Button>& button) { return button->sceneObject()->isActiveInTree(); }

    ShopController& shop() { return *shop_; }
    static DataManager& data() { return DataManager::GetInstance(); }
    const BowData& bow(int id) { return shop().bows.at(size_t(id - 1)); }

    static constexpr Color white{1.f, 1.f, 1.f, 1.f};
    static constexpr Color red{1.f, 0.f, 0.f, 1.f};

    std::unique_ptr<Engine> engine;

private:
    std::filesystem::path dataDir_;
    Ref<ShopController> shop_;
};

inline std::ostream& operator<<(std::ostream& os, Color c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
