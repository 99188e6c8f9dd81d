#pragma once
// A fresh, empty data folder for one test: preferences and data files start
// as on a first install, and the folder is removed afterwards.

#include <filesystem>
#include <string>

#include "core/platform/Application.h"
#include "core/platform/Preferences.h"
#include "data/DataManager.h"
#include "tests/TempDir.h"

class TempDataFolder {
public:
    TempDataFolder() {
        path_ = MakeTempDir("archery-menus").string();
        Application::SetDataFolder(path_);
        Preferences::Reload();
        DataManager::ResetForTests();
    }
    ~TempDataFolder() {
        DataManager::ResetForTests();
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

private:
    std::string path_;
};
