#pragma once
// A fresh, empty data folder for one test: preferences and data files start
// as on a first install, and the folder is removed afterwards.

#include <filesystem>
#include <string>

#include "core/Application.h"
#include "core/PlayerPrefs.h"
#include "data/DataManager.h"
#include "tests/TempDir.h"

class TempDataFolder {
public:
    TempDataFolder() {
        path_ = MakeTempDir("archery-menus").string();
        Application::SetPersistentDataPath(path_);
        PlayerPrefs::Reload();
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
