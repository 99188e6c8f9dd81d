#pragma once
// A fresh data folder per test, made the application's data folder, with the
// debug log captured and the data store forgotten before and after.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/platform/Application.h"
#include "core/platform/Log.h"
#include "core/platform/Files.h"
#include "data/DataManager.h"
#include "tests/TempDir.h"

class TempDataDir : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir("archery-data").string();
        Application::SetDataFolder(dir);
        DataManager::ResetForTests();
        Log::SetQuiet(true);
        Log::StartCapture();
    }
    void TearDown() override {
        Files::SetWriteFaultForTests(Files::WriteFault::None);
        DataManager::ResetForTests();
        Log::StopCapture();
        Log::SetQuiet(false);
        std::filesystem::remove_all(dir);
    }

    std::string Path(const std::string& name) const { return dir + "/" + name; }
    std::vector<uint8_t> Bytes(const std::string& name) const { return Files::ReadAll(Path(name)).value_or(std::vector<uint8_t>{}); }
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) const { ASSERT_TRUE(Files::WriteAtomic(Path(name), bytes)); }
    /// A new start of the game: the store is made again over the same folder.
    DataManager& Restart() {
        DataManager::ResetForTests();
        return DataManager::GetInstance();
    }
    bool Logged(const std::string& part) const {
        const auto lines = Log::captured();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    std::string dir;
};
