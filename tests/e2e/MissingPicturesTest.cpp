// Levels built from an asset folder that lacks pictures: each missing one is
// drawn as a placeholder and named in the log, and the level plays on.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "content/Content.h"
#include "content/Persistent.h"
#include "core/Engine.h"
#include "core/platform/Application.h"
#include "core/platform/Assets.h"
#include "core/platform/Log.h"
#include "data/DataManager.h"
#include "play/GameController.h"
#include "tests/TempDir.h"

// Plays three levels in one process from a copy of the assets with five pictures removed,
// capturing the log throughout. The lines are counted after the last level, so a picture wanted by
// several levels must still be named once in total. The asset root and log settings are shared by
// the process and are put back before the counting.
TEST(MissingPictures, ALevelPlaysWithPlaceholdersAndNamesEachFile) {
    const std::filesystem::path dir = MakeTempDir("archery-missing-pictures");
    const std::filesystem::path assets = dir / "assets";
    std::filesystem::copy(Assets::root(), assets, std::filesystem::copy_options::recursive);
    const char* gone[] = {"worlds/road1.svg", "worlds/background1.svg", "blocker.svg", "shield.svg", "target_shield.svg"};
    for (const char* file : gone) std::filesystem::remove(assets / "sprites" / file);
    const std::string oldRoot = Assets::root();
    Assets::SetRoot(assets.string());
    Application::SetDataFolder((dir / "data").string());
    DataManager::ResetForTests();
    Log::SetQuiet(true);
    Log::StartCapture();
    for (const char* scene : {"Level01", "Level02", "Level03"}) {
        auto engine = std::make_unique<Engine>();
        RegisterContent();
        ASSERT_TRUE(engine->LoadFirstScene(scene)) << scene;
        EnsurePersistentObjects();
        // 256 steps of 1/64 s make 4 s, enough for the start countdown to end.
        for (int i = 0; i < 64 * 4; ++i) engine->Frame(1.f / 64.f);
        EXPECT_TRUE(GameController::IsPlaying()) << scene;
    }
    const auto lines = Log::captured();
    Log::StopCapture();
    Log::SetQuiet(false);
    Assets::SetRoot(oldRoot);
    for (const char* file : gone) {
        // The "Sprite " prefix matters: without it, a line about target_shield.svg would also
        // count for shield.svg.
        const auto n = std::count_if(lines.begin(), lines.end(),
                                     [&](const std::string& l) { return l.find(std::string("Sprite ") + file) != std::string::npos; });
        EXPECT_EQ(n, 1) << file;
    }
    DataManager::ResetForTests();
    std::filesystem::remove_all(dir);
}
