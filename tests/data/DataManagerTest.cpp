/*
 * Tests how game progress, bows, powers, dates and preferences are saved, by running the store in
 * a temporary folder and comparing its getters, the raw bytes on disk and the captured log. The
 * store is a single shared instance, and Restart stands for the next start of the game: it gives
 * back the instance to use from then on. Many tests plant or spoil a file first, restart, and then
 * look at what was kept, rebuilt or set aside. Log capture is begun anew just before a step whose
 * lines matter, so that lines from the setup are not counted.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/platform/Preferences.h"
#include "data/RecordCodec.h"
#include "TempDataDir.h"

namespace {
// The order matters: tests use index 0 for the level list and index 2 for the powers, and loops
// that start at 1 mean every file but the level list.
const char* const fileNames[] = {"LevelsData.dat", "BowsData.dat", "PowersData.dat", "DailyAdGoldData.dat",
                                 "DailyChestData.dat"};
// Compared as a whole list, so the order in which the files are created counts too. The two date
// files log the same text, hence the repeated line.
const std::vector<std::string> createdLines = {"Levels Data Initialized", "Bows Data Initialized",
                                               "Powers Data Initialized", "Date Time Initialized",
                                               "Date Time Initialized"};
}  // namespace

class DataStore : public TempDataDir {
protected:
    // Writes the characters as they are, with no terminator, which suits the JSON journals planted
    // below.
    void PutText(const std::string& name, const std::string& text) {
        Put(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
};

TEST_F(DataStore, FirstStartCreatesEveryFileWithItsDefaults) {
    const DateTime now = DateTime::FromParts(2025, 6, 1, 12, 0, 0);
    // The clock is held only while the first GetInstance creates the files, so the default dates
    // can be compared exactly with this moment.
    DateTime::SetFixedNow(now);
    DataManager& data = DataManager::GetInstance();
    DateTime::ClearFixedNow();
    EXPECT_EQ(Log::captured(), createdLines);
    EXPECT_EQ(DataManager::powersDataPath, dir + "/PowersData.dat");

    const auto levels = data.GetLevelDataList();
    ASSERT_EQ(levels.size(), 50u);
    // Level numbers start at 1 while list positions start at 0, and only level 1 begins unlocked.
    for (size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(levels[i], LevelData(int(i) + 1, 0, i == 0));
    const auto bows = data.GetAllBows();
    ASSERT_EQ(bows.size(), 15u);
    // The arguments are the bow's number, whether it is selected and whether it is bought; only
    // bow 1 starts with both.
    for (size_t i = 0; i < bows.size(); ++i) EXPECT_EQ(bows[i], BowSavedData(int(i) + 1, i == 0, i == 0));
    EXPECT_EQ(data.GetPowersData(), PowersData(10, 10, 10, 10, 10));
    const PowersData p = data.GetPowersData();
    EXPECT_EQ(std::vector<int>({p.ghostPrice, p.slowPrice, p.shieldPrice, p.freezePrice, p.centerPrice}),
              std::vector<int>({400, 200, 600, 800, 1000}));
    const DailyAdGoldData gold = data.GetLastDateTime();
    EXPECT_EQ(gold.lastDateTime, now);
    EXPECT_EQ(gold.GetRewardedAdGold(), 60);
    EXPECT_EQ(gold.GetGoldEarnDayLimit(), 240);
    EXPECT_EQ(gold.goldEarnedFromAd, 0);
    EXPECT_FALSE(gold.dailyLimitReached);
    // The chest's default lies one day ahead of the start, here noon on 2 June 2025, unlike the ad
    // gold date, which is the start itself.
    EXPECT_EQ(data.GetLastChestOpened().lastDateTime, now.AddDays(1));
    EXPECT_EQ(data.GetLastChestOpened().lastDateTime.kind, DateTimeKind::Local);

    // Preferences: defaults that reads never write back.
    EXPECT_EQ(data.GetGoldStorage(), 0);
    EXPECT_EQ(data.GetVideoAdCount(), 0);
    EXPECT_TRUE(data.GetMusicState());
    EXPECT_TRUE(data.GetEffectState());
    // The getters above supplied their defaults without creating the preferences file.
    EXPECT_FALSE(Files::Exists(Path("prefs.json")));
}

TEST_F(DataStore, SecondStartCreatesNothingAndReadsEverySavedValue) {
    DataManager& first = DataManager::GetInstance();
    // Level 1 was finished, level 2 is to be unlocked, and 2 stars were earned.
    first.SetLevelUnlockProgress(1, 2, 2);
    // Buying also equips, which is why the selected bow reads as 3 after the restart.
    first.SetBoughtBow(3);
    PowersData powers = first.GetPowersData();
    powers.ghostArrowCount = 3;
    first.SavePowersData(powers);
    DailyAdGoldData gold(DateTime::FromParts(2026, 1, 1));
    gold.goldEarnedFromAd = 120;
    first.SetLastDateTime(gold);
    first.SetLastChestOpened(DailyChestData(DateTime::FromParts(2026, 1, 2)));
    first.SetGoldStorage(1234);
    first.ChangeMusicState(false);
    first.SetVideoAdCount(2);

    // Drops the lines logged when the first start created the files; a start that finds everything
    // in place must log nothing.
    Log::StartCapture();
    DataManager& second = Restart();
    EXPECT_TRUE(Log::captured().empty());
    EXPECT_EQ(second.GetLevelDataList()[0].levelStars, 2);
    EXPECT_TRUE(second.GetLevelDataList()[1].levelUnlocked);
    EXPECT_EQ(second.GetBowSelectedID(), 3);
    EXPECT_EQ(second.GetPowersData(), powers);
    EXPECT_EQ(second.GetLastDateTime(), gold);
    EXPECT_EQ(second.GetLastChestOpened().lastDateTime, DateTime::FromParts(2026, 1, 2));
    EXPECT_EQ(second.GetGoldStorage(), 1234);
    EXPECT_FALSE(second.GetMusicState());
    EXPECT_TRUE(second.GetEffectState());
    EXPECT_EQ(second.GetVideoAdCount(), 2);
}

TEST_F(DataStore, ALostFileIsRecreatedAloneOnTheNextStart) {
    DataManager& data = DataManager::GetInstance();
    data.SetBoughtBow(2);
    PowersData spent = data.GetPowersData();
    // Makes the saved powers differ from the defaults, so that reading the defaults later proves
    // the file was made anew.
    spent.slowMotionCount = 0;
    data.SavePowersData(spent);
    std::vector<std::vector<uint8_t>> before;
    // Taken after the changes above, so the comparison would also notice another file being reset
    // to its defaults.
    for (const char* name : fileNames) before.push_back(Bytes(name));
    std::filesystem::remove(Path("PowersData.dat"));

    Log::StartCapture();
    Restart();
    EXPECT_EQ(Log::captured(), std::vector<std::string>{"Powers Data Initialized"});
    EXPECT_EQ(DataManager::GetInstance().GetPowersData(), DataManager::DefaultPowers());
    // Index 2 is the powers file, the one that was removed and is expected to differ.
    for (size_t i = 0; i < 5; ++i)
        if (i != 2) {
            EXPECT_EQ(Bytes(fileNames[i]), before[i]) << fileNames[i];
        }
}

// A damaged file is kept as "<name>.damaged", recreated, and logged; the
// others stay as they were.
TEST_F(DataStore, ADamagedFileIsSetAsideAndRecreatedAtStart) {
    // A bow other than the default one, so that an unwanted rebuild of the bow file would show in
    // both its bytes and the selected number.
    DataManager::GetInstance().SetBoughtBow(4);
    std::vector<std::vector<uint8_t>> before;
    for (const char* name : fileNames) before.push_back(Bytes(name));

    const std::vector<uint8_t> levels = before[0];
    std::vector<uint8_t> flipped = levels;
    for (size_t i = 17; i < 23; ++i) flipped[i] ^= 0xFF;  // over the library record's start
    const std::vector<uint8_t> wrongType = RecordCodec::EncodePowers(DataManager::DefaultPowers());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The last two cases, like the wrong record type, are made by the codec itself: they are
    // well-formed records, but a level list must hold exactly 50 entries.
    const Case cases[] = {
        {"truncated", std::vector<uint8_t>(levels.begin(), levels.begin() + levels.size() / 2)},
        {"flipped bytes", flipped},
        {"wrong record type", wrongType},
        {"empty", {}},
        {"a shorter list", RecordCodec::EncodeLevels(std::vector<LevelData>(10, LevelData(1, 0, true)))},
        {"a longer list", RecordCodec::EncodeLevels(std::vector<LevelData>(51, LevelData(1, 0, true)))},
    };
    // Each damage event keeps its own numbered copy; none replaces an earlier one.
    auto asideName = [](size_t n) {
        // The first copy has no number and the second is number 2: n = 0 gives
        // "LevelsData.dat.damaged", n = 1 gives "LevelsData.dat.damaged.2".
        return "LevelsData.dat.damaged" + (n == 0 ? std::string() : "." + std::to_string(n + 1));
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        // Overwrites the good list that the previous round rebuilt; the copies set aside so far
        // stay in the folder, which is what makes the numbers rise.
        Put("LevelsData.dat", c.bytes);
        Log::StartCapture();
        DataManager& data = Restart();
        EXPECT_TRUE(Logged("LevelsData.dat is damaged")) << c.name;
        EXPECT_TRUE(Logged("moved aside as " + asideName(n))) << c.name;
        EXPECT_TRUE(Logged("Levels Data Initialized")) << c.name;
        // Three phrases are looked for but only two lines are allowed, so the damage and the new
        // name are reported without extra lines.
        EXPECT_EQ(Log::captured().size(), 2u) << c.name;
        EXPECT_EQ(Bytes(asideName(n)), c.bytes) << c.name;
        EXPECT_EQ(data.GetLevelDataList(), DataManager::DefaultLevels()) << c.name;
        for (size_t i = 1; i < 5; ++i) EXPECT_EQ(Bytes(fileNames[i]), before[i]) << c.name << " " << fileNames[i];
        EXPECT_EQ(data.GetBowSelectedID(), 4) << c.name;
    }
    // Looks at all the copies again at the end, since a later round could have replaced one that
    // was right when first checked.
    for (size_t n = 0; n < std::size(cases); ++n) EXPECT_EQ(Bytes(asideName(n)), cases[n].bytes) << cases[n].name;
}

// The saved bow list holds exactly fifteen records; one more or one less is damage.
TEST_F(DataStore, ABowListOfTheWrongLengthIsSetAsideAndRebuilt) {
    for (const size_t count : {size_t(14), size_t(16)}) {
        std::vector<BowSavedData> bows = DataManager::DefaultBows();
        // For 14 this drops the last bow; for 16 it appends one extra record numbered 99. The
        // other records stay valid, so only the length is wrong.
        bows.resize(count, BowSavedData(99, false, true));
        const std::vector<uint8_t> bytes = RecordCodec::EncodeBows(bows);
        Put("BowsData.dat", bytes);
        Log::StartCapture();
        DataManager& data = Restart();
        EXPECT_TRUE(Logged("BowsData.dat is damaged")) << count;
        // The copy from the round with 14 is still there when 16 is tried, so the second one gets
        // the suffix ".2".
        EXPECT_EQ(Bytes(count == 14 ? "BowsData.dat.damaged" : "BowsData.dat.damaged.2"), bytes) << count;
        EXPECT_EQ(data.GetAllBows(), DataManager::DefaultBows()) << count;
    }
}

TEST_F(DataStore, AFileDamagedDuringARunReadsAsDefaultsAndIsKeptOnWrite) {
    DataManager& data = DataManager::GetInstance();
    // Bow 6 is selected before the file is spoiled, so the 1 read below comes from the defaults
    // and not from a remembered value.
    data.SetBoughtBow(6);
    const std::vector<uint8_t> junk = {0, 1, 2, 3};
    Put("BowsData.dat", junk);
    Log::StartCapture();
    EXPECT_EQ(data.GetBowSelectedID(), 1);
    EXPECT_TRUE(Logged("BowsData.dat cannot be read"));
    EXPECT_EQ(Bytes("BowsData.dat"), junk);  // a read changes nothing

    // A write starts from the defaults when the file cannot be read, and first moves the bad file
    // aside. Selecting bow 1 leaves the defaults as they are, so the whole list can be compared.
    data.SetBowSelectedID(1);
    EXPECT_EQ(Bytes("BowsData.dat.damaged"), junk);
    EXPECT_EQ(data.GetAllBows(), DataManager::DefaultBows());

    Put("PowersData.dat", junk);
    // Saving the powers replaces the whole record and needs nothing from the old file, yet the old
    // bytes must still be kept.
    data.SavePowersData(PowersData(1, 1, 1, 1, 1));
    EXPECT_EQ(Bytes("PowersData.dat.damaged"), junk);
    EXPECT_EQ(data.GetPowersData(), PowersData(1, 1, 1, 1, 1));
}

TEST_F(DataStore, LevelProgressKeepsTheBestStarsAndRefusesLevelsOutsideTheList) {
    DataManager& data = DataManager::GetInstance();
    // A next level of 0 means that nothing is unlocked; only the stars of level 3 are stored.
    ASSERT_TRUE(data.SetLevelUnlockProgress(3, 0, 3));
    // The lower star count does not replace the 3 already stored, but level 4 is still unlocked by
    // the same call.
    EXPECT_TRUE(data.SetLevelUnlockProgress(3, 4, 2));
    auto levels = data.GetLevelDataList();
    EXPECT_EQ(levels[2].levelStars, 3);
    EXPECT_TRUE(levels[3].levelUnlocked);
    EXPECT_FALSE(levels[2].levelUnlocked);  // never looked at, never set

    // The last level has no successor, so it is stored with a next level of 0.
    EXPECT_TRUE(data.SetLevelUnlockProgress(50, 0, 1));
    levels = data.GetLevelDataList();
    EXPECT_EQ(levels[49].levelStars, 1);
    int unlocked = 0;
    for (const LevelData& l : levels) unlocked += l.levelUnlocked;
    EXPECT_EQ(unlocked, 2);  // levels 1 and 4

    const std::vector<uint8_t> stored = Bytes("LevelsData.dat");
    // The current level must lie in 1 to 50 and the next one must not exceed 50. A refusal is
    // total: for the pair 1 and 100 the stars of level 1 are not stored either, as the unchanged
    // bytes show.
    for (auto [current, next] : {std::pair{0, 2}, {51, 0}, {-1, 0}, {5, 51}, {1, 100}})
        EXPECT_FALSE(data.SetLevelUnlockProgress(current, next, 3)) << current << " " << next;
    EXPECT_EQ(Bytes("LevelsData.dat"), stored);
    EXPECT_TRUE(data.SetLevelUnlockProgress(2, -3, 1));  // a negative next level unlocks nothing
    EXPECT_FALSE(data.GetLevelDataList()[2].levelUnlocked);
    EXPECT_EQ(data.GetLevelDataList()[1].levelStars, 1);
}

TEST_F(DataStore, BowsAreBoughtAndEquippedOneAtATime) {
    DataManager& data = DataManager::GetInstance();
    data.SetBoughtBow(5);
    auto bows = data.GetAllBows();
    EXPECT_EQ(bows[4], BowSavedData(5, true, true));
    // Buying bow 5 takes the selection away from bow 1 but leaves it bought.
    EXPECT_EQ(bows[0], BowSavedData(1, false, true));
    EXPECT_EQ(data.GetBowSelectedID(), 5);

    data.SetBowSelectedID(1);
    bows = data.GetAllBows();
    EXPECT_EQ(bows[0], BowSavedData(1, true, true));
    EXPECT_EQ(bows[4], BowSavedData(5, false, true));
    data.SetBowSelectedID(9);  // equipping does not buy
    EXPECT_FALSE(data.GetAllBows()[8].isBought);

    // No bow has the number 99, so the old selection is cleared and no new one is made; the getter
    // reports that state as 0.
    data.SetBowSelectedID(99);
    EXPECT_EQ(data.GetBowSelectedID(), 0);
    for (const BowSavedData& bow : data.GetAllBows()) EXPECT_FALSE(bow.isSelected);
}

TEST_F(DataStore, PreferenceStatesReadAsOnOnlyWhenOne) {
    DataManager& data = DataManager::GetInstance();
    data.ChangeMusicState(false);
    // The fallback of 7 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(Preferences::GetInt("MUSIC_STATR_TAG", 7), 0);
    data.ChangeEffectState(true);
    EXPECT_EQ(Preferences::GetInt("EFFECT_STATE_TAG", 7), 1);
    // Only a stored 1 counts as on. A missing key also reads as on, as the first start shows, so
    // these values must really be stored to test the off state.
    for (int stored : {2, -1, 0}) {
        Preferences::SetInt("MUSIC_STATR_TAG", stored);
        Preferences::SetInt("EFFECT_STATE_TAG", stored);
        EXPECT_FALSE(data.GetMusicState()) << stored;
        EXPECT_FALSE(data.GetEffectState()) << stored;
    }
    data.SetGoldStorage(-50);  // the store neither checks nor limits
    EXPECT_EQ(data.GetGoldStorage(), -50);
}

TEST_F(DataStore, AChangedCopyIsNotStoredUntilSaved) {
    DataManager& data = DataManager::GetInstance();
    const std::vector<uint8_t> stored = Bytes("PowersData.dat");
    // The getters hand out copies, so changing one touches neither the file nor what the next
    // getter returns.
    PowersData copy = data.GetPowersData();
    copy.freezeAllCount = 0;
    copy.freezePrice = 1;
    auto levels = data.GetLevelDataList();
    levels[0].levelStars = 3;
    EXPECT_EQ(Bytes("PowersData.dat"), stored);
    EXPECT_EQ(data.GetPowersData(), DataManager::DefaultPowers());
    EXPECT_EQ(data.GetLevelDataList()[0].levelStars, 0);
    data.SavePowersData(copy);
    EXPECT_EQ(data.GetPowersData(), copy);
}

TEST_F(DataStore, AnInterruptedWriteLeavesTheOldFileReadable) {
    DataManager& data = DataManager::GetInstance();
    const std::vector<uint8_t> stored = Bytes("BowsData.dat");
    // One fault makes the write fail, the other stops after the temporary file is written but
    // before it takes the real file's place. The old file must survive both.
    for (Files::WriteFault fault : {Files::WriteFault::FailWrite, Files::WriteFault::CrashBeforeRename}) {
        Files::SetWriteFaultForTests(fault);
        data.SetBoughtBow(7);
        EXPECT_FALSE(data.SetLevelUnlockProgress(1, 2, 3));
        // Cleared before the checks, so that the fault covers only the two saves above.
        Files::SetWriteFaultForTests(Files::WriteFault::None);
        EXPECT_EQ(Bytes("BowsData.dat"), stored);
        // The getters must agree with the disk after a failed save: the bow that was not stored
        // does not appear as selected.
        EXPECT_EQ(data.GetBowSelectedID(), 1);
        EXPECT_FALSE(data.GetLevelDataList()[1].levelUnlocked);
        EXPECT_TRUE(Logged("BowsData.dat not saved"));
    }
    // A start after the crash reads the old files; the stale temporary does no harm.
    Log::StartCapture();
    DataManager& next = Restart();
    EXPECT_TRUE(Log::captured().empty());
    next.SetBoughtBow(7);
    EXPECT_EQ(next.GetBowSelectedID(), 7);
    // Neither the start nor the successful save may leave a temporary file behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_FALSE(entry.path().string().ends_with(".tmp")) << entry.path();
}

TEST_F(DataStore, ANewDataFolderGetsItsOwnStore) {
    DataManager::GetInstance().SetGoldStorage(5);
    DataManager::GetInstance().SetBoughtBow(2);
    const std::string other = dir + "/other";
    Application::SetDataFolder(other);
    // After the folder changes, GetInstance gives a store for the new folder, with its own files
    // and its own preferences: neither bow 2 nor the 5 gold comes along.
    DataManager& data = DataManager::GetInstance();
    EXPECT_EQ(DataManager::appPath, other);
    EXPECT_TRUE(Files::Exists(other + "/LevelsData.dat"));
    EXPECT_EQ(data.GetBowSelectedID(), 1);
    EXPECT_EQ(data.GetGoldStorage(), 0);
}

// A file without read permission is not damage: no set-aside, no first-run
// content over it, no write in that run; the next start reads it again.
TEST_F(DataStore, AnUnreadableFileIsLeftAsItIsForTheRun) {
    // Values unlike the defaults, so that first-run content written over either file would be
    // noticed.
    DataManager::GetInstance().SetLevelUnlockProgress(1, 2, 3);
    DataManager::GetInstance().SetGoldStorage(500);
    const std::vector<uint8_t> levels = Bytes("LevelsData.dat");
    const std::vector<uint8_t> prefs = Bytes("prefs.json");
    for (const char* name : {"LevelsData.dat", "prefs.json"}) {
        Files::SetUnreadableForTests(Path(name));
        Log::StartCapture();
        DataManager& data = Restart();
        // A win touches both the level list and the gold, so it is refused as a whole when either
        // file cannot be read.
        EXPECT_FALSE(data.StoreLevelResult(2, 3, 3, 41)) << name;
        // Also tries an ordinary write aimed at the unreadable file itself, which must leave its
        // bytes alone.
        if (name == std::string("prefs.json")) data.SetGoldStorage(41);
        else data.SetLevelUnlockProgress(4, 5, 1);
        // Makes the file readable again for the byte comparison; the running store must still not
        // have written to it.
        Files::SetUnreadableForTests("");
        EXPECT_TRUE(Logged(std::string(name) + " cannot be read")) << name;
        EXPECT_TRUE(Logged("the level's result is not saved")) << name;
        EXPECT_EQ(Bytes("LevelsData.dat"), levels) << name;
        EXPECT_EQ(Bytes("prefs.json"), prefs) << name;
        EXPECT_FALSE(Files::Exists(Path(std::string(name) + ".damaged"))) << name;
    }
    DataManager& data = Restart();
    EXPECT_EQ(data.GetLevelDataList()[0].levelStars, 3);
    EXPECT_EQ(data.GetGoldStorage(), 500);
}

// Only regular files are data: a FIFO or a folder in a file's place is damage,
// moved aside at start without waiting on it.
TEST_F(DataStore, WhatIsNotARegularFileIsSetAsideAtStart) {
    // Opening a FIFO for reading normally waits until someone opens it for writing, so a start
    // that opened the path before looking at its type would hang here.
    ASSERT_EQ(::mkfifo(Path("PowersData.dat").c_str(), 0600), 0);
    ASSERT_TRUE(Files::MakeDirectories(Path("BowsData.dat")));
    DataManager& data = Restart();
    EXPECT_TRUE(Logged("PowersData.dat is damaged"));
    EXPECT_TRUE(Logged("BowsData.dat is damaged"));
    EXPECT_EQ(data.GetPowersData(), DataManager::DefaultPowers());
    EXPECT_EQ(data.GetBowSelectedID(), 1);
    // What was set aside is still a FIFO, so the entry itself was renamed and not read and copied.
    EXPECT_TRUE(std::filesystem::is_fifo(Path("PowersData.dat.damaged")));
}

// A crash left a temporary that is a folder: saves would fail for good.
TEST_F(DataStore, AStartClearsStaleTemporaries) {
    DataManager::GetInstance();
    // The folder has something inside, so removing only an empty directory would not be enough to
    // clear the way for the next save.
    ASSERT_TRUE(Files::MakeDirectories(Path("BowsData.dat.tmp/x")));
    ASSERT_TRUE(Files::MakeDirectories(Path("prefs.json.tmp")));
    Log::StartCapture();
    DataManager& data = Restart();
    // Clearing leftovers is routine and logs nothing.
    EXPECT_TRUE(Log::captured().empty());
    data.SetBoughtBow(3);
    data.SetGoldStorage(7);
    EXPECT_EQ(Restart().GetBowSelectedID(), 3);
    EXPECT_EQ(DataManager::GetInstance().GetGoldStorage(), 7);
}

// One clear line at start, not one per write.
TEST_F(DataStore, AnUnusableDataFolderIsNamedOnceAtStart) {
    // An ordinary file stands where the data folder should be, so no data file can be created
    // beneath it.
    const std::string file = Path("not-a-folder");
    ASSERT_TRUE(Files::WriteAtomic(file, {1}));
    Application::SetDataFolder(file);
    Log::StartCapture();
    DataManager& data = DataManager::GetInstance();
    data.SetGoldStorage(5);
    data.SetBoughtBow(2);
    data.StoreLevelResult(1, 2, 3, 10);
    // Nothing could be stored, so the gold reads as its default and not as the 5 set above.
    EXPECT_EQ(data.GetGoldStorage(), 0);
    const auto lines = Log::captured();
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("data folder " + file + " cannot be used (it is not a folder)"), std::string::npos)
        << lines[0];
}

TEST_F(DataStore, AWonLevelIsStoredWholeAndItsGoldSaturates) {
    DataManager& data = DataManager::GetInstance();
    // Only 10 below the largest 32-bit int: adding 41 would overflow, so the sum stops at
    // 2147483647. The negative case below stops at the smallest int in the same way.
    data.SetGoldStorage(2147483637);
    EXPECT_TRUE(data.StoreLevelResult(1, 2, 3, 41));
    EXPECT_EQ(data.GetGoldStorage(), 2147483647);
    EXPECT_EQ(data.GetLevelDataList()[0].levelStars, 3);
    EXPECT_TRUE(data.GetLevelDataList()[1].levelUnlocked);
    // The journal exists only while a win is being written; once the levels and the gold are both
    // stored it is removed.
    EXPECT_FALSE(Files::Exists(Path("LevelResult.journal")));
    data.SetGoldStorage(-2147483647);
    EXPECT_TRUE(data.StoreLevelResult(1, 2, 3, -100));
    // Written as a subtraction because 2147483648 does not fit in an int, so negating it would not
    // give an int constant.
    EXPECT_EQ(data.GetGoldStorage(), -2147483647 - 1);
    // A level outside the list stores the gold alone, as before.
    data.SetGoldStorage(10);
    // The result is false because the level was refused, although the gold was added: 10 + 5 = 15.
    EXPECT_FALSE(data.StoreLevelResult(51, 0, 3, 5));
    EXPECT_EQ(data.GetGoldStorage(), 15);
}

// Killed between the level list and the gold: the next start finishes the
// job from the journal, once, and a start after that changes nothing.
TEST_F(DataStore, AWinCutShortIsFinishedByTheNextStart) {
    // Holding the gold both before and after the win lets the next start tell what is left to do:
    // at 100 the gold is still to be written, at 141 it already was, and any other amount is left
    // alone.
    const std::string journal = R"({"goldAfter":141,"goldBefore":100,"level":1,"next":2,"stars":3})";
    DataManager& data = DataManager::GetInstance();
    data.SetGoldStorage(100);
    const std::vector<uint8_t> levelsBefore = Bytes("LevelsData.dat");
    struct Case {
        const char* name;
        int writesBeforeCrash;  // journal, level list, gold
    };
    for (const Case c : {Case{"after the journal", 1}, Case{"after the level list", 2}, Case{"after the gold", 3}}) {
        // Puts levels and gold back to their state before the win, since the previous round
        // finished it. The instance is fetched afresh because each round restarts the store.
        Put("LevelsData.dat", levelsBefore);
        DataManager::GetInstance().SetGoldStorage(100);
        // Replays the writes of a win by hand, as far as the crash let them go.
        PutText("LevelResult.journal", journal);
        if (c.writesBeforeCrash >= 2) DataManager::GetInstance().SetLevelUnlockProgress(1, 2, 3);
        if (c.writesBeforeCrash >= 3) DataManager::GetInstance().SetGoldStorage(141);
        Log::StartCapture();
        DataManager& next = Restart();
        EXPECT_TRUE(Logged("finished saving the result of level 1")) << c.name;
        EXPECT_EQ(next.GetGoldStorage(), 141) << c.name;
        EXPECT_EQ(next.GetLevelDataList()[0].levelStars, 3) << c.name;
        EXPECT_TRUE(next.GetLevelDataList()[1].levelUnlocked) << c.name;
        EXPECT_FALSE(Files::Exists(Path("LevelResult.journal"))) << c.name;
        // A second restart finds no journal, so the 41 gold is not added twice.
        EXPECT_EQ(Restart().GetGoldStorage(), 141) << c.name;
    }
    // Gold that moved on since (not by this result) is not set back.
    PutText("LevelResult.journal", R"({"x":1})");
    Log::StartCapture();
    Restart();
    EXPECT_TRUE(Logged("LevelResult.journal is damaged"));
    PutText("LevelResult.journal", journal);
    // 900 is neither the 100 before nor the 141 after the win, so the start keeps it and logs that
    // the gold changed.
    DataManager::GetInstance().SetGoldStorage(900);
    Log::StartCapture();
    EXPECT_EQ(Restart().GetGoldStorage(), 900);
    EXPECT_TRUE(Logged("the gold changed"));
}

// A well-formed result that cannot be applied is set aside like damage; the
// win after it is saved instead of being refused for good.
TEST_F(DataStore, AJournalThatCannotBeAppliedIsSetAsideAndLaterWinsAreSaved) {
    // Each text is readable JSON with all the expected keys, but breaks one rule: levels run from
    // 1 to 50, stars from 0 to 3, and no key may occur twice.
    const struct {
        const char* why;
        const char* journal;
    } cases[] = {
        {"level 0", R"({"goldAfter":1,"goldBefore":0,"level":0,"next":1,"stars":3})"},
        {"level -1", R"({"goldAfter":1,"goldBefore":0,"level":-1,"next":0,"stars":3})"},
        {"level 55", R"({"goldAfter":1,"goldBefore":0,"level":55,"next":56,"stars":3})"},
        {"next 51", R"({"goldAfter":1,"goldBefore":0,"level":50,"next":51,"stars":3})"},
        {"4 stars", R"({"goldAfter":1,"goldBefore":0,"level":1,"next":2,"stars":4})"},
        {"-1 stars", R"({"goldAfter":1,"goldBefore":0,"level":1,"next":2,"stars":-1})"},
        {"a repeated key", R"({"goldAfter":1,"goldBefore":0,"level":1,"level":2,"next":2,"stars":3})"},
    };
    for (const auto& c : cases) {
        // Starts every case from an empty folder; otherwise the copy set aside by the case before
        // would satisfy the check for the ".damaged" file, and its stars and gold would still be
        // stored.
        std::filesystem::remove_all(dir);
        ASSERT_TRUE(Files::MakeDirectories(dir));
        // Drops the instance that belongs to the files just deleted, so the journal is first met
        // by the start below.
        DataManager::ResetForTests();
        PutText("LevelResult.journal", c.journal);
        Log::StartCapture();
        DataManager& data = Restart();
        EXPECT_TRUE(Logged("LevelResult.journal is damaged")) << c.why;
        EXPECT_TRUE(Files::Exists(Path("LevelResult.journal.damaged"))) << c.why;
        EXPECT_EQ(data.GetLevelDataList()[0].levelStars, 0) << c.why;
        EXPECT_TRUE(data.StoreLevelResult(1, 2, 2, 30)) << c.why;
        EXPECT_EQ(data.GetLevelDataList()[0].levelStars, 2) << c.why;
        EXPECT_EQ(data.GetGoldStorage(), 30) << c.why;
    }
}

// A result left pending during the run (its gold write failed, say) is
// finished before the next win is stored, not only at the next start.
TEST_F(DataStore, APendingResultIsFinishedByTheNextWinOfTheRun) {
    DataManager& data = DataManager::GetInstance();
    data.SetGoldStorage(100);
    // Planted while the store is running, so the start has no chance to deal with it and the next
    // win has to.
    PutText("LevelResult.journal", R"({"goldAfter":150,"goldBefore":100,"level":3,"next":4,"stars":2})");
    Log::StartCapture();
    EXPECT_TRUE(data.StoreLevelResult(1, 2, 3, 10));
    EXPECT_TRUE(Logged("finished saving the result of level 3"));
    const auto levels = data.GetLevelDataList();
    EXPECT_EQ(levels[2].levelStars, 2);
    EXPECT_TRUE(levels[3].levelUnlocked);
    EXPECT_EQ(levels[0].levelStars, 3);
    EXPECT_TRUE(levels[1].levelUnlocked);
    // The pending win brings the gold from 100 to 150 first, and the new one adds its 10 to that.
    EXPECT_EQ(data.GetGoldStorage(), 160);
    EXPECT_FALSE(Files::Exists(Path("LevelResult.journal")));
}
