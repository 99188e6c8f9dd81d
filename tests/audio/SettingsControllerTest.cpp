// The settings panel: it shows the stored settings, stores each change at
// once and has the audio manager follow; in a level it holds the game while
// open and keeps its presses from the bow.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ads/AdsManager.h"
#include "audio/AudioManager.h"
#include "audio/SettingsController.h"
#include "content/Content.h"
#include "content/MenuScenes.h"
#include "content/Persistent.h"
#include "content/UiKit.h"
#include "core/audio/Audio.h"
#include "core/objects/Scene.h"
#include "core/platform/Application.h"
#include "core/platform/Preferences.h"
#include "core/time/GameTime.h"
#include "core/ui/Ui.h"
#include "data/DataManager.h"
#include "data/PlayOptions.h"
#include "play/GameController.h"
#include "play/LevelController.h"
#include "tests/core/objects/EngineFixture.h"
#include "tests/menus/TempDataFolder.h"

namespace {

class SettingsTest : public EngineTest {
protected:
    void SetUp() override {
        RegisterMenuScenes();
        AudioLog::Clear();
    }
    // A menu-like scene with a canvas and the audio manager.
    void StartMenu() {
        StartIn([this] {
            canvas = UiKit::MakeCanvas("Canvas");
            BuildAudioManager();
        });
        Frames(1);
    }
    SettingsController* Open() {
        SceneObject* copy = Copy(*Templates::Get("SettingsPanel"), canvas->transform());
        Frames(1);
        return copy->Find<SettingsController>();
    }
    // Level01 past its count-down, the game in play.
    void StartLevel01InPlay() {
        RegisterContent();
        ASSERT_TRUE(engine.LoadFirstScene("Level01"));
        EnsurePersistentObjects();
        engine.RunFor(3.5f, kFrame);
        ASSERT_TRUE(GameController::IsPlaying());
    }
    static std::string TextOf(const Ref<Toggle>& t) { return t->FindInChildren<Text>(true)->text; }
    static void Press(const Ref<Toggle>& t) { t->SetIsOn(!t->isOn); }

    TempDataFolder data;
    Ref<SceneObject> canvas;
};

TEST_F(SettingsTest, EachToggleStoresItsSettingAtOnceAndTheAudioManagerFollows) {
    StartMenu();
    SettingsController* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->musicToggle->isOn);
    EXPECT_TRUE(panel->effectToggle->isOn);
    EXPECT_EQ(TextOf(panel->musicToggle), "On");
    EXPECT_EQ(TextOf(panel->effectToggle), "On");

    struct Step {
        bool music;  // which toggle is pressed
        bool musicOn, effectsOn;
    };
    for (const Step s : {Step{true, false, true}, Step{false, false, false}, Step{true, true, false},
                         Step{false, true, true}}) {
        Press(s.music ? panel->musicToggle : panel->effectToggle);
        EXPECT_EQ(Preferences::GetInt("MUSIC_STATR_TAG", 1), s.musicOn ? 1 : 0);
        EXPECT_EQ(Preferences::GetInt("EFFECT_STATE_TAG", 1), s.effectsOn ? 1 : 0);
        EXPECT_EQ(AudioManager::instance->musicAllowed(), s.musicOn);
        EXPECT_EQ(AudioManager::instance->effectsAllowed(), s.effectsOn);
        EXPECT_EQ(TextOf(panel->musicToggle), s.musicOn ? "On" : "Off");
        EXPECT_EQ(TextOf(panel->effectToggle), s.effectsOn ? "On" : "Off");
    }
    // Outside a level no music starts.
    EXPECT_FALSE(AudioManager::instance->backgroundSource->isPlaying());
}

// The options for hands and eyes: defaults on a fresh install, each toggle
// stores its own key and leaves the others (and the sound keys) alone.
TEST_F(SettingsTest, EachOptionToggleStoresItsOwnKeyAndShowsIt) {
    StartMenu();
    SettingsController* panel = Open();
    struct Row {
        Ref<Toggle> SettingsController::*toggle;
        const char* key;
        bool byDefault;
    };
    const Row rows[] = {{&SettingsController::aimOnRightToggle, PlayOptions::aimOnRightTag, false},
                        {&SettingsController::aimGuideToggle, PlayOptions::aimGuideTag, false},
                        {&SettingsController::screenShakeToggle, PlayOptions::screenShakeTag, true},
                        {&SettingsController::highContrastToggle, PlayOptions::highContrastTag, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        const Ref<Toggle>& toggle = panel->*r.toggle;
        ASSERT_TRUE(toggle);
        EXPECT_EQ(toggle->isOn, r.byDefault);
        EXPECT_EQ(TextOf(toggle), r.byDefault ? "On" : "Off");
        EXPECT_FALSE(Preferences::HasKey(r.key));  // nothing written until changed
    }
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        Press(panel->*r.toggle);
        EXPECT_EQ(Preferences::GetInt(r.key, -1), r.byDefault ? 0 : 1);
        EXPECT_EQ(TextOf(panel->*r.toggle), r.byDefault ? "Off" : "On");
    }
    const PlayOptions now = PlayOptions::Current();
    EXPECT_TRUE(now.aimOnRight && now.aimGuide && !now.screenShake && now.highContrast);
    EXPECT_FALSE(Preferences::HasKey("MUSIC_STATR_TAG"));
    EXPECT_FALSE(Preferences::HasKey("EFFECT_STATE_TAG"));
    panel->ClosePanel();
    Frames(1);
    panel = Open();
    EXPECT_TRUE(panel->aimGuideToggle->isOn);
    EXPECT_FALSE(panel->screenShakeToggle->isOn);
}

TEST_F(SettingsTest, ClosingRemovesThePanelAndAReopenedOneShowsTheStoredStates) {
    StartMenu();
    SettingsController* panel = Open();
    Press(panel->musicToggle);
    panel->ClosePanel();
    Frames(1);
    EXPECT_EQ(canvas->transform()->FindChild("SettingsPanel"), nullptr);
    panel = Open();
    EXPECT_FALSE(panel->musicToggle->isOn);
    EXPECT_EQ(TextOf(panel->musicToggle), "Off");
    EXPECT_TRUE(panel->effectToggle->isOn);
}

// Showing the stored settings is not a change: opening the panel in a level
// must not restart the music.
TEST_F(SettingsTest, InALevelThePanelSwitchesTheMusicAtOnceWithoutRestartingIt) {
    StartLevel01InPlay();
    if (HasFatalFailure()) return;
    GameController& game = *GameController::instance;
    AudioSource& music = *AudioManager::instance->backgroundSource;
    ASSERT_TRUE(music.isPlaying());
    AudioLog::Clear();

    game.Settings();
    Frames(1);
    SceneObject* copy = game.gameCanvas->transform()->FindChild("SettingsPanel")->sceneObject();
    SettingsController& panel = *copy->Find<SettingsController>();
    EXPECT_TRUE(AudioLog::played().empty());

    Press(panel.musicToggle);
    EXPECT_FALSE(music.isPlaying());
    Press(panel.musicToggle);
    EXPECT_TRUE(music.isPlaying());
    ASSERT_FALSE(AudioLog::played().empty());
    EXPECT_FALSE(AudioLog::played().back().oneShot);  // the music itself, from its start
}

// The panel covers the level and takes every press, so whatever runs in the
// level stands still behind it (the clock once ran on with no way to shoot),
// and closing it gives back exactly the state it found.
TEST_F(SettingsTest, InALevelThePanelHoldsTheGameInEveryStateAndClosingGivesItBack) {
    using G = GameController::GState;
    struct Case {
        const char* name;
        std::function<void(GameController&)> reach;
        G state;
        float scale;
    };
    const Case cases[] = {
        {"count-down", [](GameController&) {}, G::LOADING, 1.f},
        {"in play", [](GameController&) {}, G::PLAYING, 1.f},
        {"player's pause", [](GameController& g) { g.PauseGame(); }, G::PAUSED, 0.f},
        {"second-chance offer",
         [](GameController& g) {
             AdsManager::instance->canViewVideoInGame = true;
             g.GameOver(nullptr, false);
         },
         G::PAUSED, 1.f},
        {"game over",
         [](GameController& g) {
             AdsManager::instance->canViewVideoInGame = false;
             g.GameOver(nullptr, false);
         },
         G::OVER, 1.f},
        {"won", [](GameController& g) { g.centerShoot = LevelController::instance->minCenter; }, G::FINISHED, 1.f},
    };
    // A phone online, where a lost game offers its second chance.
    Application::SetPlatform(Platform::Android);
    Application::SetInternetOverride(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegisterContent();
        ASSERT_TRUE(engine.LoadFirstScene("Level01"));
        EnsurePersistentObjects();
        engine.RunFor(c.state == G::LOADING ? 1.f : 3.5f, kFrame);
        GameController& game = *GameController::instance;
        c.reach(game);
        Frames(1);
        ASSERT_EQ(game.state(), c.state);
        ASSERT_EQ(GameTime::scale(), c.scale);
        const int timeLeft = game.timeLeft;
        const std::string countDown = game.countDownText->text;
        const float gameTime = GameTime::sinceStart();

        game.Settings();
        engine.RunFor(3.f, kFrame);
        EXPECT_EQ(game.state(), c.state == G::PLAYING ? G::PAUSED : c.state);
        EXPECT_EQ(GameTime::sinceStart(), gameTime);
        EXPECT_EQ(game.timeLeft, timeLeft);
        EXPECT_EQ(game.countDownText->text, countDown);

        game.gameCanvas->transform()->FindChild("SettingsPanel")->sceneObject()->Find<SettingsController>()->ClosePanel();
        Frames(1);
        EXPECT_EQ(game.state(), c.state);
        EXPECT_EQ(GameTime::scale(), c.scale);
        GameTime::SetScale(1.f);
    }
    Application::SetPlatform(Platform::Other);
    Application::ClearInternetOverride();
}

TEST_F(SettingsTest, InALevelADragOnThePanelNeverReachesTheBow) {
    StartLevel01InPlay();
    if (HasFatalFailure()) return;
    GameController& game = *GameController::instance;
    // The drag of a full pull on the left half, as a player makes it, from
    // `x` (on the dimmed scene or on the panel's card).
    auto drag = [this](float x) {
        using T = PointerEvent::Type;
        for (const auto& [type, dx, dy] : {std::tuple{T::Down, 0.f, 0.f}, std::tuple{T::Move, -80.f, 13.f},
                                           std::tuple{T::Move, -160.f, 27.f}, std::tuple{T::Up, -160.f, 27.f}}) {
            engine.PushPointer({type, PointerDevice::Mouse, {x + dx, 540.f + dy}});
            Frames(4);
        }
        Frames(10);
    };
    const int arrows = game.arrowsRemaining();
    game.Settings();
    Frames(1);
    for (float x : {400.f, 800.f}) {
        drag(x);
        EXPECT_EQ(game.arrowsRemaining(), arrows) << x;
    }

    game.gameCanvas->transform()->FindChild("SettingsPanel")->sceneObject()->Find<SettingsController>()->ClosePanel();
    Frames(1);
    drag(400.f);
    EXPECT_EQ(game.arrowsRemaining(), arrows - 1);  // the same drag shoots without the panel
}

}  // namespace
