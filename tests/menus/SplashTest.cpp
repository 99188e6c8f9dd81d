// The splash: the launch counter, the two-second wait, and the menu scenes
// it leads to with the objects that outlive them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "audio/AudioManager.h"
#include "content/Fade.h"
#include "content/MenuScenes.h"
#include "content/UiKit.h"
#include "core/platform/Application.h"
#include "core/platform/Preferences.h"
#include "core/ui/Ui.h"
#include "menus/FadeEffect.h"
#include "menus/SplashController.h"
#include "tests/core/objects/EngineFixture.h"
#include "tests/menus/TempDataFolder.h"

namespace {

class SplashTest : public EngineTest {
protected:
    void StartSplash() {
        StartIn([this] {
            fade = BuildFade(UiKit::MakeCanvas("FadeCanvas", 100)->transform());
            auto* splash = SceneObject::Create("Splash")->Add<SplashController>();
            splash->fadeEffect = fade;
            splash->nextLevelName = "Home";
        });
        Scenes::Register("Home", [] {});
    }
    // The loading bar shows from the moment the home scene's load starts.
    bool loadStarted() const { return fade->loadingBar->sceneObject()->isActive(); }

    TempDataFolder data;
    Ref<FadeEffect> fade;
};

TEST_F(SplashTest, EachStartAddsOneToTheVideoAdCounter) {
    struct Case {
        int stored;  // -1: never stored
        int after;
    };
    // At the int maximum the counter stays there rather than wrapping.
    for (const Case c : {Case{-1, 1}, Case{2, 3}, Case{2147483647, 2147483647}}) {
        if (c.stored >= 0) Preferences::SetInt("VIDEO_AD_TAG", c.stored);
        StartSplash();
        Frames(2);
        EXPECT_EQ(Preferences::GetInt("VIDEO_AD_TAG", 0), c.after) << c.stored;
        Preferences::DeleteKey("VIDEO_AD_TAG");
    }
}

struct SplashTiming {
    float dt;
    int framesToReachTwo;
};
std::ostream& operator<<(std::ostream& os, const SplashTiming& c) {
    return os << "frames of " << c.dt << " s";
}
class SplashTimingTest : public SplashTest, public ::testing::WithParamInterface<SplashTiming> {};

TEST_P(SplashTimingTest, HomeLoadStartsOnTheFrameAfterTheSummedTimesReachTwoSeconds) {
    const SplashTiming c = GetParam();
    StartSplash();
    Frames(c.framesToReachTwo, c.dt);
    EXPECT_FALSE(loadStarted());
    Frames(1, c.dt);
    EXPECT_TRUE(loadStarted());
}
INSTANTIATE_TEST_SUITE_P(FrameTimes, SplashTimingTest,
                         ::testing::Values(SplashTiming{1.f / 64.f, 128}, SplashTiming{0.5f, 4},
                                           SplashTiming{0.75f, 3}));

// The menus as the game runs them: splash, home, level select, a level.
class MenuFlowTest : public EngineTest {
protected:
    void SetUp() override {
        RegisterMenuScenes();
        Scenes::Register("Level01", [] {});
    }
    std::string scene() const { return engine.activeScene()->name(); }
    // Presses the named button of the active scene and waits for the next scene.
    void Press(const std::string& button) {
        SceneObject* go = engine.activeScene()->Find(button);
        ASSERT_NE(go, nullptr) << button;
        const std::string from = scene();
        go->Find<Button>()->onClick.Invoke();
        for (int i = 0; i < 200 && scene() == from; ++i) Frames(1);
    }
    TempDataFolder data;
};

TEST_F(MenuFlowTest, SplashLeadsHomeThenToLevelSelectAndTheFirstLevel) {
    ASSERT_TRUE(engine.LoadFirstScene("Splash"));
    Frames(128 + 3 + 32 + 1);
    ASSERT_EQ(scene(), "HomeLevel");

    // The audio and ad managers came with the splash and outlive it.
    ASSERT_TRUE(AudioManager::instance);
    ASSERT_TRUE(AdsManager::instance);
    EXPECT_EQ(AudioManager::instance->sceneObject()->scene(), engine.persistentScene());
    EXPECT_EQ(AdsManager::instance->sceneObject()->scene(), engine.persistentScene());
    EXPECT_TRUE(AudioManager::instance->backgroundSource->loop);
    EXPECT_TRUE(AudioManager::instance->backgroundSource->clip);

    Press("playButton");
    ASSERT_EQ(scene(), "SelectLevel");
    Press("GoHome");
    ASSERT_EQ(scene(), "HomeLevel");
    Press("playButton");
    Press("levelButton1");
    EXPECT_EQ(scene(), "Level01");
}

TEST_F(MenuFlowTest, TheFirstFrameOfAFirstRunWritesNothingAndTheNextOneItsFiles) {
    // Whatever the splash's first frame would write a kill could cut short;
    // its files come a frame later, written as every save is.
    const std::filesystem::path folder = Application::dataFolder();
    auto written = [&folder] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string()[0] != '.') names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    ASSERT_TRUE(engine.LoadFirstScene("Splash"));
    Frames(1);
    EXPECT_EQ(written(), std::vector<std::string>{});
    Frames(1);
    EXPECT_EQ(written(), (std::vector<std::string>{"BowsData.dat", "DailyAdGoldData.dat", "DailyChestData.dat",
                                                   "LevelsData.dat", "PowersData.dat", "prefs.json"}));
    EXPECT_EQ(Preferences::GetInt("VIDEO_AD_TAG", 0), 1);
}

TEST_F(MenuFlowTest, ASecondSplashKeepsTheFirstManagers) {
    ASSERT_TRUE(engine.LoadFirstScene("Splash"));
    Frames(1);
    const Ref<AudioManager> audio = AudioManager::instance;
    const Ref<AdsManager> ads = AdsManager::instance;
    ads->canViewVideoInGame = false;

    Scenes::Load("Splash");
    Frames(2);
    EXPECT_EQ(AudioManager::instance, audio);
    EXPECT_EQ(AdsManager::instance, ads);
    EXPECT_FALSE(ads->canViewVideoInGame);
    int audioManagers = 0, adsManagers = 0;
    for (Scene* s : engine.liveScenes()) {
        for (SceneObject* root : s->rootObjects()) {
            audioManagers += root->Find<AudioManager>() ? 1 : 0;
            adsManagers += root->Find<AdsManager>() ? 1 : 0;
        }
    }
    EXPECT_EQ(audioManagers, 1);
    EXPECT_EQ(adsManagers, 1);
}

}  // namespace
