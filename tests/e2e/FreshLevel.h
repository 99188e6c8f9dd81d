#pragma once
// A level started as a first launch starts it: an empty data folder, fresh
// data records, the game's content and its persistent objects.

#include <filesystem>
#include <memory>
#include <string>

#include "content/Content.h"
#include "content/Persistent.h"
#include "core/Engine.h"
#include "core/platform/Application.h"
#include "data/DataManager.h"

/// A new engine in `scene`, on an emptied `dataDir`; null when the scene
/// does not load.
inline std::unique_ptr<Engine> StartInFreshData(const std::filesystem::path& dataDir, const std::string& scene) {
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    Application::SetDataFolder(dataDir.string());
    Application::SetPlatform(Platform::Other);
    DataManager::ResetForTests();
    auto engine = std::make_unique<Engine>();
    RegisterContent();
    if (!engine->LoadFirstScene(scene)) return nullptr;
    EnsurePersistentObjects();
    return engine;
}
