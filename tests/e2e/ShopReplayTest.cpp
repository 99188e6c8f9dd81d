// The shop played through the game binary: buttons found in the --ui list of
// a headless run, pressed by a replay file, the result read back with
// `archery save dump`; then the level scene shows the bow bought.

#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Content.h"
#include "tests/e2e/RunBinary.h"
#include "content/Persistent.h"
#include "core/Engine.h"
#include "core/objects/Scene.h"
#include "core/platform/Application.h"
#include "core/platform/Preferences.h"
#include "core/render/Render.h"
#include "data/DataManager.h"
#include "play/GameMaster.h"
#include "shooting/BowController.h"
#include "tests/TempDir.h"

namespace {

using nlohmann::json;

// Plays the shop in separate runs of the binary that share one data folder, so gold and bows
// persist while the screen starts over each time. Centre hands press positions on as JSON text,
// which WriteReplay parses and spaces out in time. Dump, Member and Bows then dig the saved values
// out of the record format, and the bow test finally loads a level in its own process on the same
// folder.
class ShopReplay : public ::testing::Test {
protected:
    std::filesystem::path dir = MakeTempDir("archery-e2e-shop");

    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Replaces the whole preferences file with this one key, so it belongs before the first run.
    // The temporary stream closes at the end of the statement, which puts the text on disk.
    void SetGold(int gold) { std::ofstream(dir / "prefs.json") << json{{"GOLD_STORAGE_TAG", gold}}.dump(); }

    // Runs the binary with these arguments; its standard output.
    std::string Run(const std::string& args) { return RunBinary(args, dir / "stderr.txt"); }
    // A headless run of the shop; its summary line.
    json Shop(double seconds, const std::vector<std::string>& presses = {}, const std::string& extra = "") {
        std::string args = "--headless --scene ShopLevel --size 1920x1080 --ui --platform android --seconds " +
                           std::to_string(seconds) + " --data-dir " + dir.string() + " " + extra;
        // WriteReplay closes its stream on return, so the file is complete before the binary
        // starts.
        if (!presses.empty()) args += " --replay " + WriteReplay(presses);
        return json::parse(Run(args), nullptr, false);
    }
    json Dump() { return json::parse(Run("save dump --data-dir " + dir.string()), nullptr, false); }

    // The centre of a visible element of the last run, found by name.
    json Find(const json& summary, const std::string& name) {
        for (const json& e : summary.value("ui", json::array()))
            if (e.value("name", "") == name) return e;
        // Fails the test but returns a record with a zero rect and empty text, so callers can go
        // on indexing it.
        ADD_FAILURE() << "no visible \"" << name << "\"";
        return json{{"rect", {0, 0, 0, 0}}, {"text", ""}};
    }
    // One press and release on each named element, 0.3 s apart, from 1 s on
    // (the scene has faded in by then).
    std::string WriteReplay(const std::vector<std::string>& centres) {
        const std::filesystem::path path = dir / "presses.jsonl";
        std::ofstream out(path);
        double t = 1.0;
        for (const std::string& at : centres) {
            // Each entry is a two-number array as text, such as "[960.0,540.0]", and is parsed for
            // each coordinate.
            out << json{{"t", t}, {"type", "down"}, {"x", json::parse(at)[0]}, {"y", json::parse(at)[1]}}.dump() << "\n";
            out << json{{"t", t + 0.05}, {"type", "up"}, {"x", json::parse(at)[0]}, {"y", json::parse(at)[1]}}.dump() << "\n";
            t += 0.3;
        }
        return path.string();
    }
    std::string Centre(const json& summary, const std::string& name) {
        const json r = Find(summary, name)["rect"];
        return json{r[0].get<double>() + r[2].get<double>() / 2, r[1].get<double>() + r[3].get<double>() / 2}.dump();
    }

    // Looks a value up by name in a record's member array; null when it is absent.
    static json Member(const json& record, const std::string& name) {
        for (const json& m : record["members"])
            if (m["name"] == name) return m["value"];
        return nullptr;
    }
    static std::vector<json> Bows(const json& dump) {
        const json& root = dump["files"]["BowsData.dat"]["root"];
        std::vector<json> bows;
        const json items = Member(root, "_items");
        // Entries that are not objects are skipped, so the size of the result counts actual bow
        // records.
        for (const json& e : items["elements"])
            if (e.is_object()) bows.push_back(e);
        return bows;
    }
    // Reads the price from the game's own asset list, so a price change needs no edit here. An
    // unknown id gives -1, which the caller's check for a positive price catches.
    static int PriceOfBow(int id) {
        std::ifstream in(std::string(ARCHERY_SOURCE_DIR) + "/assets/bows.json");
        const json doc = json::parse(in);
        for (const json& b : doc["bows"])
            if (b["bowID"] == id) return b["bowPrice"];
        return -1;
    }
};

TEST_F(ShopReplay, BowTwoIsBoughtAndEquippedAndTheLevelShowsIt) {
    SetGold(1000);
    const json home = Shop(1.0);
    const std::string right = Centre(home, "rightButton");
    // The press falls at 1.0 s and is released at 1.05, so at 1.2 s the list shows the second bow.
    const json second = Shop(1.2, {right});
    const int price = PriceOfBow(2);
    ASSERT_GT(price, 0);
    // The purchase can only succeed if the gold set above covers the price.
    ASSERT_LE(price, 1000);
    EXPECT_EQ(Find(second, "buyButton")["text"], "Buy: " + std::to_string(price));
    const std::string buy = Centre(second, "buyButton");
    const std::string left = Centre(second, "leftButton");
    // Taken while the first bow is shown and pressed for both bows, so the button must keep its
    // place.
    const std::string equip = Centre(home, "equipButton");

    // Buy bow 2 (it is equipped at once), equip bow 1, then bow 2 again.
    const json played = Shop(3.2, {right, buy, left, equip, right, equip});
    // The six presses start at 1.0 s and the last is released at 2.55, leaving time before the run
    // ends at 3.2.
    EXPECT_EQ(Find(played, "equipButton")["text"], "Equiped");
    EXPECT_EQ(Find(played, "bowNumberText")["text"], "2 / 15");
    EXPECT_EQ(Find(played, "goldText")["text"], std::to_string(1000 - price));

    const json dump = Dump();
    EXPECT_EQ(dump["prefs"]["GOLD_STORAGE_TAG"], 1000 - price);
    const std::vector<json> bows = Bows(dump);
    ASSERT_EQ(bows.size(), 15u);
    for (const json& b : bows) {
        const int id = Member(b, "bowID");
        // Bows 1 and 2 are owned and 3 to 15 are not; the next check allows bow 2 alone to be
        // selected.
        EXPECT_EQ(Member(b, "isBought"), id <= 2) << "bow " << id;
        EXPECT_EQ(Member(b, "isSelected"), id == 2) << "bow " << id;
    }

    // The next level is played with bow 2: its picture on the bow in the scene.
    Application::SetDataFolder(dir.string());
    // Follows the change of folder, so that the preferences come from the files the binary wrote.
    Preferences::Reload();
    DataManager::ResetForTests();
    {
        // Lives in its own block, so the engine is destroyed before the data manager is reset
        // below.
        Engine engine;
        RegisterContent();
        ASSERT_TRUE(engine.LoadFirstScene("Level01"));
        EnsurePersistentObjects();
        for (int i = 0; i < 10; ++i) engine.Frame(1.f / 60.f);
        ASSERT_TRUE(GameMaster::instance);
        EXPECT_EQ(GameMaster::instance->currentBow.bowID, 2);
        ASSERT_TRUE(BowController::instance);
        const SpriteRenderer* picture = BowController::instance->sceneObject()->Find<SpriteRenderer>();
        ASSERT_NE(picture, nullptr);
        // The sprite's key is searched for the bow's picture name, which ties the saved choice to
        // what is drawn.
        EXPECT_NE(picture->sprite->key().find("bow02"), std::string::npos) << picture->sprite->key();
    }
    DataManager::ResetForTests();
}

TEST_F(ShopReplay, FourGoldVideosPay240AndAFifthIsRefused) {
    const std::string ads = "--ads finish --internet on";
    // The ad options go to this run too, so the button is located under the same conditions in
    // which it is pressed.
    const std::string watch = Centre(Shop(0.5, {}, ads), "watchVideoButton");
    // Five presses at 1.0, 1.3, 1.6, 1.9 and 2.2 s; the run ends at 2.6, with the refusal still on
    // screen.
    const json played = Shop(2.6, {watch, watch, watch, watch, watch}, ads);
    EXPECT_EQ(Find(played, "videoStatusText")["text"], "daily limit reached!");
    EXPECT_EQ(Find(played, "goldText")["text"], "240");

    const json dump = Dump();
    // No gold was set beforehand, so all 240 comes from the four videos, 60 each on average.
    EXPECT_EQ(dump["prefs"]["GOLD_STORAGE_TAG"], 240);
    const json& record = dump["files"]["DailyAdGoldData.dat"]["root"];
    EXPECT_EQ(Member(record, "dailyLimitReached"), true);
    // The running total reads 0 rather than 240 once the limit flag is set.
    EXPECT_EQ(Member(record, "goldEarnedFromAd"), 0);
}

}  // namespace
