#pragma once
// A fresh, empty data folder for one test: preferences and data files start
// as on a first install, and the folder is removed afterwards.

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/Application.h"
#include "core/PlayerPrefs.h"
#include "data/DataManager.h"

class TempDataFolder {
public:
    TempDataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "archery-menus-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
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
