/*
 * Checks Preferences, a map of int values kept in prefs.json in the data folder. Changes are
 * written to disk as they are made, and Reload drops what is in memory so that the next access
 * reads the file again, as a new start would. The tests go through that cycle with good, damaged,
 * unreadable and unwritable files. They look at three things: the value returned, the files left
 * in the folder, and the captured log lines.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/platform/Application.h"
#include "core/platform/Log.h"
#include "core/platform/Files.h"
#include "core/platform/Preferences.h"
#include "tests/TempDir.h"

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir("archery-prefs").string();
        // The folder is set before Reload, so values held from an earlier test are dropped and the
        // next read finds this one's folder.
        Application::SetDataFolder(dir);
        Preferences::Reload();
        Log::SetQuiet(true);
        Log::StartCapture();
    }
    void TearDown() override {
        Log::StopCapture();
        Log::SetQuiet(false);
        std::filesystem::remove_all(dir);
    }
    void PutFile(const std::string& text) {
        // An ASSERT leaves just this helper, not the test that called it.
        ASSERT_TRUE(Files::WriteAtomic(dir + "/prefs.json", std::vector<uint8_t>(text.begin(), text.end())));
        // Without this the values already in memory would hide the new text.
        Preferences::Reload();
    }
    std::string dir;
};

TEST_F(PreferencesTest, ValuesPersistAndDefaultsAreNeverWritten) {
    EXPECT_EQ(Preferences::GetInt("GOLD", 5), 5);
    EXPECT_FALSE(Preferences::HasKey("GOLD"));
    EXPECT_FALSE(Files::Exists(dir + "/prefs.json"));
    // The smallest int is written as a difference because 2147483648 does not fit in an int
    // literal.
    Preferences::SetInt("GOLD", -2147483647 - 1);
    Preferences::SetInt("MUSIC", 0);
    // No save call comes before this, so the values survive only if SetInt wrote them itself.
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("GOLD", 5), -2147483647 - 1);
    // The default here is 1, so a stored 0 must not be taken for an absent key.
    EXPECT_EQ(Preferences::GetInt("MUSIC", 1), 0);
    Preferences::DeleteKey("GOLD");
    Preferences::Reload();
    EXPECT_FALSE(Preferences::HasKey("GOLD"));
    EXPECT_TRUE(Preferences::HasKey("MUSIC"));
}

TEST_F(PreferencesTest, IntsAtTheEdgesOfTheRangeReadBack) {
    PutFile(R"({"d": -3, "e": 2147483647, "f": -2147483648, "g": 0})");
    EXPECT_EQ(Preferences::GetInt("d", 9), -3);
    EXPECT_EQ(Preferences::GetInt("e", 9), 2147483647);
    EXPECT_EQ(Preferences::GetInt("f", 9), -2147483647 - 1);
    // Saving one key rewrites the whole file, so the extreme values have to survive being written
    // out as well as being read.
    Preferences::SetInt("h", 1);
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("e", 9), 2147483647);
    EXPECT_EQ(Preferences::GetInt("h"), 1);
    // The file keeps the format it always had.
    const auto bytes = Files::ReadAll(dir + "/prefs.json");
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()),
              "{\n  \"d\": -3,\n  \"e\": 2147483647,\n  \"f\": -2147483648,\n  \"g\": 0,\n  \"h\": 1\n}\n");
}

// The store is a flat map of int values: any other shape is damage, set aside
// whole (its other keys with it) rather than written over or half kept.
TEST_F(PreferencesTest, AnythingButAFlatMapOfIntsIsDamage) {
    // 100,000 open brackets: a parser that calls itself for each level could run out of stack
    // instead of reporting an error.
    const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // Many rows also hold a good GOLD of 500, which must not be salvaged. 4294967296 is 2^32 and
    // would become 0 if cut to 32 bits; -2147483649 is one below the smallest int. 1e400 is valid
    // JSON but larger than a double can hold, and the last row is a good object followed by more
    // text.
    const std::pair<const char*, std::string> cases[] = {
        {"text value", R"({"GOLD": 500, "a": "text"})"},
        {"fraction", R"({"GOLD": 500, "b": 1.5})"},
        {"beyond int", R"({"GOLD": 500, "c": 4294967296})"},
        {"below int", R"({"GOLD": 500, "c": -2147483649})"},
        {"nested object", R"({"GOLD": 500, "n": {"x": 1}})"},
        {"list", R"({"GOLD": [500]})"},
        {"null and bool", R"({"GOLD": null, "x": true})"},
        {"not an object", "[1, 2]"},
        {"a number", "5"},
        {"number beyond double", R"({"GOLD": 1e400})"},
        {"deeply nested", deep},
        {"trailing text", R"({"GOLD": 500} x)"},
    };
    for (const auto& [name, text] : cases) {
        // A copy left by the previous case would satisfy the existence check below even if this
        // file had not been set aside.
        std::filesystem::remove(dir + "/prefs.json.damaged");
        PutFile(text);
        // Capturing begins again with no lines, so the count below is for this case alone.
        // PutFile's Reload has already run, so the line expected below comes from the first
        // access: Reload itself does not read the file.
        Log::StartCapture();
        EXPECT_EQ(Preferences::GetInt("GOLD", 7), 7) << name;
        EXPECT_FALSE(Preferences::HasKey("a")) << name;
        EXPECT_TRUE(Files::Exists(dir + "/prefs.json.damaged")) << name;
        // GetInt and HasKey both ran, yet there is one line: the damage is reported once, not at
        // each access.
        ASSERT_EQ(Log::captured().size(), 1u) << name;
        EXPECT_NE(Log::captured()[0].find("damaged"), std::string::npos) << Log::captured()[0];
        // A start that saves at once (as the splash does) works and keeps the damage aside.
        Preferences::SetInt("VIDEO_AD_TAG", 1);
        Preferences::Reload();
        EXPECT_EQ(Preferences::GetInt("VIDEO_AD_TAG"), 1) << name;
    }
}

TEST_F(PreferencesTest, ADamagedFileIsSetAsideNotOverwritten) {
    // The closing brace is missing, as in a file cut short.
    PutFile("{\"GOLD\": 120");
    EXPECT_EQ(Preferences::GetInt("GOLD", 0), 0);
    const auto lines = Log::captured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("prefs.json.damaged"), std::string::npos) << lines[0];
    // Creates a new prefs.json; the copy set aside must still hold the old bytes, unchanged.
    Preferences::SetInt("GOLD", 1);
    const auto kept = Files::ReadAll(dir + "/prefs.json.damaged");
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::string(kept->begin(), kept->end()), "{\"GOLD\": 120");
}

TEST_F(PreferencesTest, ANewDataFolderHasItsOwnValues) {
    Preferences::SetInt("GOLD", 10);
    // No Reload follows: a change of folder must drop the values by itself. If 10 were kept,
    // HasKey would be true; if 20 went to the first folder, the last read would give 20.
    Application::SetDataFolder(dir + "/other");
    EXPECT_FALSE(Preferences::HasKey("GOLD"));
    Preferences::SetInt("GOLD", 20);
    Application::SetDataFolder(dir);
    EXPECT_EQ(Preferences::GetInt("GOLD"), 10);
}

// Without permission to read, the file is not damaged: it stays where it is,
// whole, and no change of this run is written over it.
TEST_F(PreferencesTest, AnUnreadableFileIsLeftAloneAndNotWrittenOver) {
    PutFile(R"({"GOLD_STORAGE_TAG": 500})");
    const auto before = Files::ReadAll(dir + "/prefs.json");
    Files::SetUnreadableForTests(dir + "/prefs.json");
    // Makes the next access go to the file, which now refuses to be read.
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("GOLD_STORAGE_TAG", 0), 0);
    EXPECT_FALSE(Preferences::canSave());
    // Either call would normally rewrite the file, leaving 41 or no key at all in place of the
    // stored 500.
    Preferences::SetInt("GOLD_STORAGE_TAG", 41);
    Preferences::DeleteKey("GOLD_STORAGE_TAG");
    // Reading must work again before the bytes can be compared.
    Files::SetUnreadableForTests("");
    EXPECT_EQ(Files::ReadAll(dir + "/prefs.json"), before);
    EXPECT_FALSE(Files::Exists(dir + "/prefs.json.damaged"));
    const auto lines = Log::captured();
    // The failed read is logged once, and the two changes that were not saved add no lines.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("prefs.json cannot be read"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Permission denied"), std::string::npos) << lines[0];
    Preferences::Reload();  // the next start reads it again
    EXPECT_EQ(Preferences::GetInt("GOLD_STORAGE_TAG", 0), 500);
}

// What reads back is what is on disk, not what a failed write meant to store.
TEST_F(PreferencesTest, AFailedWriteIsNotReadBack) {
    Preferences::SetInt("GOLD", 10);
    Files::SetWriteFaultForTests(Files::WriteFault::FailWrite);
    Preferences::SetInt("GOLD", 99);
    Files::SetWriteFaultForTests(Files::WriteFault::None);
    // The value in memory must go back to 10 too; keeping 99 would show the player something the
    // next start would lose.
    EXPECT_EQ(Preferences::GetInt("GOLD"), 10);
    ASSERT_EQ(Log::captured().size(), 1u);
    EXPECT_NE(Log::captured()[0].find("preferences not saved"), std::string::npos);
}
