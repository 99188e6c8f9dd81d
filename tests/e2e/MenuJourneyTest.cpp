// The menus played through the game binary from a fresh data folder: the
// buttons found in the --ui list of a headless run and pressed by a replay
// file, the saved result read back with `archery save dump`.

#include <gtest/gtest.h>


#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "audio/AudioManager.h"
#include "content/Content.h"
#include "tests/e2e/RunBinary.h"
#include "content/Persistent.h"
#include "core/Engine.h"
#include "core/audio/Audio.h"
#include "core/objects/Scene.h"
#include "core/platform/Application.h"
#include "core/platform/DateTime.h"
#include "core/platform/Preferences.h"
#include "core/ui/Ui.h"
#include "data/DataManager.h"
#include "menus/SelectController.h"
#include "tests/TempDir.h"

namespace {

using nlohmann::json;

// Drives the menus in rounds: one run of the binary lists what is on screen, Centre turns an
// element of that list into a press position, and a later, longer run replays the presses. Scene
// state is lost between runs, so later runs repeat the earlier presses, while what the game saved
// under dir carries over. Positions hold only while the screen size stays the same. UseFolder
// opens the same folder in the test's own process, to prepare a save or to look at objects
// directly.
class MenuJourney : public ::testing::Test {
protected:
    std::filesystem::path dir = MakeTempDir("archery-e2e-menus");

    // The data manager is reset because UseFolder may have tied it to the folder removed here; the
    // error code keeps a failed removal from throwing.
    void TearDown() override {
        DataManager::ResetForTests();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Runs the binary with these arguments; its standard output.
    std::string Run(const std::string& args) { return RunBinary(args, dir / "stderr.txt"); }
    // A headless run of `seconds`, pressing each (time, place) of `presses`;
    // `scene` empty starts at the splash as the game does. Its summary line.
    json Play(const std::string& scene, double seconds, const std::vector<std::pair<double, json>>& presses = {},
              const std::string& extra = "") {
        // The size is fixed for every run, since rects read from one run are used as press
        // positions in the next.
        std::string args = "--headless --ui --size 2340x1080 --seconds " + std::to_string(seconds) + " --data-dir " +
                           dir.string() + " " + extra;
        if (!scene.empty()) args += " --scene " + scene;
        if (!presses.empty()) {
            // Each run with presses overwrites this file. The stream closes at the end of the
            // block, before Run starts the binary, so the replay is complete when it is read.
            const std::filesystem::path path = dir / "presses.jsonl";
            std::ofstream out(path);
            for (const auto& [t, at] : presses) {
                // A press is a down and an up at the same place, 0.05 s apart: one at 3.3 is
                // released at 3.35.
                out << json{{"t", t}, {"type", "down"}, {"x", at[0]}, {"y", at[1]}}.dump() << "\n";
                out << json{{"t", t + 0.05}, {"type", "up"}, {"x", at[0]}, {"y", at[1]}}.dump() << "\n";
            }
            args += " --replay " + path.string();
        }
        // With exceptions off, output that is not JSON gives a discarded value instead of a throw.
        return json::parse(Run(args), nullptr, false);
    }
    json Dump() { return json::parse(Run("save dump --data-dir " + dir.string()), nullptr, false); }

    // A visible element of a run, found by name (null when it is not shown).
    static json Find(const json& summary, const std::string& name) {
        for (const json& e : summary.value("ui", json::array()))
            if (e.value("name", "") == name) return e;
        // Becomes a JSON null. Indexing that result with ["text"] gives null again, so a
        // comparison on a missing element fails without throwing.
        return nullptr;
    }
    // A rect is x, y, width, height: [100, 50, 200, 80] has its centre at (200, 90). A missing
    // element fails the test but still returns a position, so the remaining runs go on.
    static json Centre(const json& summary, const std::string& name) {
        const json e = Find(summary, name);
        if (e.is_null()) {
            ADD_FAILURE() << "no visible \"" << name << "\" in " << summary.value("scene", "?");
            return json{0, 0};
        }
        const json r = e["rect"];
        return json{r[0].get<double>() + r[2].get<double>() / 2, r[1].get<double>() + r[3].get<double>() / 2};
    }
    // Saved records hold their members as an array of name and value pairs, hence the search; null
    // when no name matches.
    static json Member(const json& record, const std::string& name) {
        for (const json& m : record["members"])
            if (m["name"] == name) return m["value"];
        return nullptr;
    }

    // Starts the data store on the test's folder, as a new launch would.
    void UseFolder() {
        // The folder comes first, because the preferences reloaded next are to be read from it.
        Application::SetDataFolder(dir.string());
        Preferences::Reload();
        DataManager::ResetForTests();
    }
};

TEST_F(MenuJourney, SplashLeadsHomeThenToLevelSelectAndLevelOne) {
    const json home = Play("", 3.2);
    ASSERT_EQ(home["scene"], "HomeLevel");
    const json play = Centre(home, "playButton");
    const json select = Play("", 4.6, {{3.3, play}});
    ASSERT_EQ(select["scene"], "SelectLevel");
    EXPECT_EQ(Find(select, "stageText")["text"], "Stage 1");
    EXPECT_EQ(Find(select, "levelButton1")["interactable"], true);
    EXPECT_EQ(Find(select, "levelButton2")["interactable"], false);
    // The first press is repeated because this run starts at the splash again; the second falls at
    // 4.6 s, the moment at which the select screen was listed.
    const json level = Play("", 6.0, {{3.3, play}, {4.6, Centre(select, "levelButton1")}});
    EXPECT_EQ(level["scene"], "Level01");
    EXPECT_EQ(level["state"], "LOADING");  // its start countdown runs
}

TEST_F(MenuJourney, AfterAWonLevelOneTheSelectScreenShowsItsStarsAndLevelTwoOpen) {
    const std::string replay = std::string(ARCHERY_FIXTURES) + "/replays/level01_centre_hits.jsonl";
    // The recorded replay goes in through the extra arguments and the presses stay empty, so the
    // command line carries a single --replay.
    const json won = Play("Level01", 9.0, {}, "--replay " + replay);
    ASSERT_EQ(won["state"], "FINISHED");
    const int stars = won["starsNumber"];
    ASSERT_GE(stars, 1);

    const json select = Play("SelectLevel", 1.0);
    EXPECT_EQ(Find(select, "levelButton2")["interactable"], true);
    EXPECT_EQ(Find(select, "levelButton2")["text"], "2");
    EXPECT_EQ(Find(select, "levelButton3")["interactable"], false);
    // The level to play next is marked.
    EXPECT_NEAR(Centre(select, "currentLevelMarker")[0].get<double>(), Centre(select, "levelButton2")[0].get<double>(),
                1.0);

    // The picture of level 1 is the one for its stars.
    UseFolder();
    // This engine runs in the test process and reads the result the binary saved.
    Engine engine;
    RegisterContent();
    ASSERT_TRUE(engine.LoadFirstScene("SelectLevel"));
    engine.Frame(1.f / 60.f);
    const SelectController* screen = Scenes::activeScene()->Find("SelectController")->Find<SelectController>();
    // Indexed by the star count: 0 is the plain open picture, and 2 stars pick unlockedSpriteS2.
    const std::shared_ptr<const Sprite> byStars[] = {screen->unlockedSprite, screen->unlockedSpriteS1,
                                                     screen->unlockedSpriteS2, screen->unlockedSpriteS3};
    // Compares shared pointers, so the button must hold the very same sprite object. levels[0] is
    // level 1.
    EXPECT_EQ(screen->levels[0]->Find<Image>()->sprite, byStars[stars]);
    EXPECT_EQ(screen->levels[1]->Find<Image>()->sprite, screen->unlockedSprite);
}

TEST_F(MenuJourney, ADueChestOpensItsGiftsAreSavedAndTheNextChestIsADayAhead) {
    UseFolder();
    // A time 120 s in the past makes the chest due from the start of the first run.
    DataManager::GetInstance().SetLastChestOpened(DailyChestData(DateTime::Now().AddSeconds(-120.0)));
    DataManager::ResetForTests();
    // The chest is opened afresh in both later runs, so they need the same seed to draw the same
    // gifts.
    const std::string seed = "--seed 7";

    const json ready = Play("HomeLevel", 1.0, {}, seed);
    EXPECT_TRUE(Find(ready, "chestCountDownText").is_null());
    const json open = Centre(ready, "chestOpenButton");
    // Shaken for 2 s, then the six pictures in 1.2 s: the gifts on show.
    const json shown = Play("HomeLevel", 4.6, {{1.0, open}}, seed);
    ASSERT_FALSE(Find(shown, "collectChestButton").is_null());
    std::vector<std::string> gifts;
    for (const char* name : {"goldPanel", "ghostPanel", "slowPanel", "shieldPanel", "freezePanel", "centerPanel"})
        if (!Find(shown, name).is_null()) gifts.emplace_back(name);
    ASSERT_GE(gifts.size(), 2u);
    // The loop keeps the order of its list, so gold comes first whenever it is shown.
    EXPECT_EQ(gifts[0], "goldPanel");

    const json collected = Play("HomeLevel", 6.4, {{1.0, open}, {4.6, Centre(shown, "collectChestButton")}}, seed);
    // Read after the run has ended, so the saved moment must be slightly less than a day ahead of
    // it.
    const DateTime afterRun = DateTime::Now();
    EXPECT_TRUE(Find(collected, "chestOpenButton").is_null());
    // Must hold before the text is read: get on a null would throw.
    ASSERT_FALSE(Find(collected, "chestCountDownText").is_null());
    // Moments after collecting, the countdown is just under 24 hours; only the hours are compared,
    // as minutes and seconds depend on timing.
    EXPECT_EQ(Find(collected, "chestCountDownText")["text"].get<std::string>().substr(0, 3), "23:");
    EXPECT_EQ(Find(collected, "goldText")["text"], "100");

    // Exactly what was shown is credited: 100 gold and one of each power shown.
    const json dump = Dump();
    EXPECT_EQ(dump["prefs"]["GOLD_STORAGE_TAG"], 100);
    const json& powers = dump["files"]["PowersData.dat"]["root"];
    const std::pair<const char*, const char*> counts[] = {{"ghostPanel", "ghostArrowCount"},
                                                          {"slowPanel", "slowMotionCount"},
                                                          {"shieldPanel", "targetsShieldCount"},
                                                          {"freezePanel", "freezeAllCount"},
                                                          {"centerPanel", "centerShootCount"}};
    // One default serves all five counts, so the check needs the default powers to start equal.
    const int start = DataManager::DefaultPowers().ghostArrowCount;
    for (const auto& [panel, count] : counts) {
        const bool won = std::find(gifts.begin(), gifts.end(), panel) != gifts.end();
        EXPECT_EQ(Member(powers, count), start + (won ? 1 : 0)) << count;
    }
    const json moment = Member(dump["files"]["DailyChestData.dat"]["root"], "lastDateTime");
    // Ticks become seconds here. If the chest was collected 5 s before afterRun, ahead is 86395,
    // inside the 60 s allowed below.
    const double ahead = double(moment["ticks"].get<int64_t>() - afterRun.ticks) / double(TimeSpan::TicksPerSecond);
    EXPECT_LT(ahead, 86400.0);
    EXPECT_GT(ahead, 86400.0 - 60.0);
}

TEST_F(MenuJourney, MusicSwitchedOffInSettingsStaysOffAfterARestart) {
    const json home = Play("HomeLevel", 1.0);
    const json gear = Centre(home, "settingsButton");
    const json panel = Play("HomeLevel", 1.6, {{1.0, gear}});
    ASSERT_EQ(Find(panel, "musicToggle")["text"], "On");
    const json switched = Play("HomeLevel", 2.4, {{1.0, gear}, {1.6, Centre(panel, "musicToggle")},
                                                  {2.0, Centre(panel, "ClosePanel")}});
    // The toggle being gone shows that the panel closed, so the setting is checked after the whole
    // visit.
    EXPECT_TRUE(Find(switched, "musicToggle").is_null());
    EXPECT_EQ(Dump()["prefs"]["MUSIC_STATR_TAG"], 0);

    // A new launch: the panel reads "Off", and a level starts without music.
    EXPECT_EQ(Find(Play("HomeLevel", 1.6, {{1.0, gear}}), "musicToggle")["text"], "Off");
    UseFolder();
    Engine engine;
    RegisterContent();
    ASSERT_TRUE(engine.LoadFirstScene("Level01"));
    EnsurePersistentObjects();
    // A second of play gives the music time to start if the saved switch were ignored.
    engine.RunFor(1.f);
    EXPECT_FALSE(AudioManager::instance->musicAllowed());
    EXPECT_FALSE(AudioManager::instance->backgroundSource->isPlaying());
}

}  // namespace
