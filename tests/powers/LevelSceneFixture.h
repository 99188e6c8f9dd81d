#pragma once
// A real level scene of the game (Level02 unless told otherwise), as a player
// meets it: the content's panels and arena, the persistent ads and audio
// managers, a fresh data folder with a bow equipped by the powers it offers,
// a phone platform so that the local ads service answers, and the internet on.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ads/AdsManager.h"
#include "arena/AnimalController.h"
#include "arena/BShController.h"
#include "arena/TargetController.h"
#include "content/Bows.h"
#include "content/Content.h"
#include "content/Persistent.h"
#include "core/Engine.h"
#include "core/ads/AdsService.h"
#include "core/objects/Scene.h"
#include "core/platform/Application.h"
#include "core/platform/Preferences.h"
#include "core/time/GameTime.h"
#include "core/ui/Ui.h"
#include "data/DataManager.h"
#include "play/GameController.h"
#include "play/GameMaster.h"
#include "powers/PowerController.h"
#include "shooting/ArrowController.h"
#include "shooting/BowController.h"
#include "tests/TempDir.h"

using BowFilter = std::function<bool(const BowPower&)>;

inline bool OffersAllFive(const BowPower& p) {
    return p.ghostArrow && p.slowMotion && p.targetsShield && p.freezeAll && p.centerShoot;
}

class LevelSceneTest : public ::testing::Test {
protected:
    // Frames of 1/64 s are exact in binary, so game time is too.
    static constexpr float kDt = 1.f / 64.f;

    void SetUp() override {
        dataDir_ = MakeTempDir("archery-level-scene");
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        Application::SetDataFolder(dataDir_.string());
        Application::SetPlatform(Platform::Android);
        Application::SetInternetOverride(true);
        Preferences::Reload();
        DataManager::ResetForTests();
        AdsService::Reset();
        AdsService::SetMode(AdsMode::Finish);
        TargetController::inSlowMotion = TargetController::inFreeze = TargetController::inShield = false;
        BShController::inSlowMotion = BShController::inFreeze = false;
        AnimalController::inShield = false;
        BowController::curretArrow = nullptr;
        GameMaster::isGameReady = false;
        UiSystem::Reset();
    }

    void TearDown() override {
        engine.reset();
        AdsService::Reset();
        UiSystem::Reset();
        Application::ClearInternetOverride();
        Application::SetPlatform(Platform::Other);
        DataManager::ResetForTests();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }

    /// Equips the first bow of the list that passes `filter`, loads the scene
    /// and runs past the start countdown into play.
    void Start(const BowFilter& filter = OffersAllFive, const std::string& scene = "Level02") {
        engine = std::make_unique<Engine>();
        GameTime::SetScale(1.f);
        RegisterContent();
        int id = 0;
        for (const BowData& bow : LoadBows())
            if (filter(bow.bowPower)) {
                id = bow.bowID;
                break;
            }
        ASSERT_NE(id, 0) << "no bow offers the powers asked for";
        DataManager::GetInstance().SetBoughtBow(id);
        ASSERT_TRUE(engine->LoadFirstScene(scene));
        EnsurePersistentObjects();
        for (int i = 0; i < 64 * 5 && !GameController::IsPlaying(); ++i) Frames(1);
        ASSERT_TRUE(GameController::IsPlaying());
        ASSERT_NE(PowerPanel(), nullptr);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kDt);
    }
    void Seconds(float s) { Frames(int(s * 64.f + 0.5f)); }

    /// A tap on the visible element of that name, as a finger would: at the
    /// centre of its place on screen. False when it is not on screen.
    bool Tap(const std::string& name) {
        for (const UiElement& e : UiSystem::VisibleElements()) {
            if (e.name != name) continue;
            const Vector2 at{e.rect.x + e.rect.width * 0.5f, e.rect.y + e.rect.height * 0.5f};
            engine->PushPointer({PointerEvent::Type::Down, PointerDevice::Touch, at});
            engine->PushPointer({PointerEvent::Type::Up, PointerDevice::Touch, at});
            Frames(1);
            return true;
        }
        return false;
    }
    /// The visible element of that name, or nullptr.
    /// Elements found are kept for the whole test, so earlier results stay valid.
    static const UiElement* Visible(const std::string& name) {
        static std::deque<UiElement> found;
        for (const UiElement& e : UiSystem::VisibleElements())
            if (e.name == name) return &found.emplace_back(e);
        return nullptr;
    }

    static GameController& game() { return *GameController::instance; }
    static PowerController* PowerPanel() {
        SceneObject* panel = Scenes::activeScene()->Find("PowerPanel");
        return panel ? panel->Find<PowerController>() : nullptr;
    }
    static PowerController& powers() { return *PowerPanel(); }
    static PowersData Saved() { return DataManager::GetInstance().GetPowersData(); }
    static GameController::GState state() { return game().state(); }

    std::unique_ptr<Engine> engine;

private:
    std::filesystem::path dataDir_;
};
