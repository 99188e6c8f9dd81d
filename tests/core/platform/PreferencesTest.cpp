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
        ASSERT_TRUE(Files::WriteAtomic(dir + "/prefs.json", std::vector<uint8_t>(text.begin(), text.end())));
        Preferences::Reload();
    }
    std::string dir;
};

TEST_F(PreferencesTest, ValuesPersistAndDefaultsAreNeverWritten) {
    EXPECT_EQ(Preferences::GetInt("GOLD", 5), 5);
    EXPECT_FALSE(Preferences::HasKey("GOLD"));
    EXPECT_FALSE(Files::Exists(dir + "/prefs.json"));
    Preferences::SetInt("GOLD", -2147483647 - 1);
    Preferences::SetInt("MUSIC", 0);
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("GOLD", 5), -2147483647 - 1);
    EXPECT_EQ(Preferences::GetInt("MUSIC", 1), 0);
    Preferences::DeleteKey("GOLD");
    Preferences::Reload();
    EXPECT_FALSE(Preferences::HasKey("GOLD"));
    EXPECT_TRUE(Preferences::HasKey("MUSIC"));
}

TEST_F(PreferencesTest, ValuesThatAreNotIntsReadAsDefaultAndSurviveWrites) {
    PutFile(R"({"a": "text", "b": 1.5, "c": 4294967296, "d": -3, "e": 2147483647})");
    EXPECT_EQ(Preferences::GetInt("a", 9), 9);
    EXPECT_EQ(Preferences::GetInt("b", 9), 9);
    EXPECT_EQ(Preferences::GetInt("c", 9), 9);
    EXPECT_EQ(Preferences::GetInt("d", 9), -3);
    EXPECT_EQ(Preferences::GetInt("e", 9), 2147483647);
    Preferences::SetInt("f", 1);
    Preferences::Reload();
    EXPECT_TRUE(Preferences::HasKey("a"));
    EXPECT_EQ(Preferences::GetInt("f"), 1);
}

TEST_F(PreferencesTest, ADamagedFileIsSetAsideNotOverwritten) {
    PutFile("{\"GOLD\": 120");
    EXPECT_EQ(Preferences::GetInt("GOLD", 0), 0);
    const auto lines = Log::captured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("prefs.json.damaged"), std::string::npos) << lines[0];
    Preferences::SetInt("GOLD", 1);
    const auto kept = Files::ReadAll(dir + "/prefs.json.damaged");
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::string(kept->begin(), kept->end()), "{\"GOLD\": 120");
}

TEST_F(PreferencesTest, ANewDataFolderHasItsOwnValues) {
    Preferences::SetInt("GOLD", 10);
    Application::SetDataFolder(dir + "/other");
    EXPECT_FALSE(Preferences::HasKey("GOLD"));
    Preferences::SetInt("GOLD", 20);
    Application::SetDataFolder(dir);
    EXPECT_EQ(Preferences::GetInt("GOLD"), 10);
}
