/*
 * Checks that integer preferences survive a reload through prefs.json in the data folder. The
 * fixture points the application at a temporary folder and captures log lines, so a test can plant
 * a file, read it back through PlayerPrefs and inspect what was logged. Reload stands in for a
 * restart: values seen after it have to come from disk.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Application.h"
#include "core/Debug.h"
#include "core/Files.h"
#include "core/PlayerPrefs.h"
#include "tests/TempDir.h"

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir("archery-prefs").string();
        Application::SetPersistentDataPath(dir);
        // Has to follow the path change, so that values held from an earlier test give way to this
        // folder's.
        PlayerPrefs::Reload();
        Debug::SetQuiet(true);
        Debug::StartCapture();
    }
    void TearDown() override {
        Debug::StopCapture();
        Debug::SetQuiet(false);
        std::filesystem::remove_all(dir);
    }
    // Plants raw text as the stored file, then reloads so that the next read sees it. A failed
    // write ends only this helper, not the calling test.
    void PutFile(const std::string& text) {
        ASSERT_TRUE(Files::WriteAtomic(dir + "/prefs.json", std::vector<uint8_t>(text.begin(), text.end())));
        PlayerPrefs::Reload();
    }
    std::string dir;
};

TEST_F(PlayerPrefsTest, ValuesPersistAndDefaultsAreNeverWritten) {
    EXPECT_EQ(PlayerPrefs::GetInt("GOLD", 5), 5);
    EXPECT_FALSE(PlayerPrefs::HasKey("GOLD"));
    EXPECT_FALSE(Files::Exists(dir + "/prefs.json"));
    // The lowest int, written as a subtraction because 2147483648 alone does not fit an int.
    PlayerPrefs::SetInt("GOLD", -2147483647 - 1);
    PlayerPrefs::SetInt("MUSIC", 0);
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("GOLD", 5), -2147483647 - 1);
    EXPECT_EQ(PlayerPrefs::GetInt("MUSIC", 1), 0);
    PlayerPrefs::DeleteKey("GOLD");
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("GOLD"));
    EXPECT_TRUE(PlayerPrefs::HasKey("MUSIC"));
}

TEST_F(PlayerPrefsTest, ValuesThatAreNotIntsReadAsDefaultAndSurviveWrites) {
    PutFile(R"({"a": "text", "b": 1.5, "c": 4294967296, "d": -3, "e": 2147483647})");
    EXPECT_EQ(PlayerPrefs::GetInt("a", 9), 9);
    EXPECT_EQ(PlayerPrefs::GetInt("b", 9), 9);
    // 4294967296 is 2^32; cut to 32 bits it would read as 0, so 9 shows the range is checked.
    EXPECT_EQ(PlayerPrefs::GetInt("c", 9), 9);
    EXPECT_EQ(PlayerPrefs::GetInt("d", 9), -3);
    EXPECT_EQ(PlayerPrefs::GetInt("e", 9), 2147483647);
    PlayerPrefs::SetInt("f", 1);
    PlayerPrefs::Reload();
    EXPECT_TRUE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("f"), 1);
}

TEST_F(PlayerPrefsTest, ADamagedFileIsSetAsideNotOverwritten) {
    // The closing brace is absent, so this does not parse as JSON.
    PutFile("{\"GOLD\": 120");
    EXPECT_EQ(PlayerPrefs::GetInt("GOLD", 0), 0);
    const auto lines = Debug::captured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("prefs.json.damaged"), std::string::npos) << lines[0];
    PlayerPrefs::SetInt("GOLD", 1);
    const auto kept = Files::ReadAll(dir + "/prefs.json.damaged");
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::string(kept->begin(), kept->end()), "{\"GOLD\": 120");
}

TEST_F(PlayerPrefsTest, ANewDataFolderHasItsOwnValues) {
    PlayerPrefs::SetInt("GOLD", 10);
    Application::SetPersistentDataPath(dir + "/other");
    // No Reload here: changing the path alone must switch the values.
    EXPECT_FALSE(PlayerPrefs::HasKey("GOLD"));
    PlayerPrefs::SetInt("GOLD", 20);
    Application::SetPersistentDataPath(dir);
    EXPECT_EQ(PlayerPrefs::GetInt("GOLD"), 10);
}
