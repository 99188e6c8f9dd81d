// Files through SDL: assets by SDL_RWops, the data folder from SDL_GetPrefPath.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/platform/Assets.h"
#include "core/sdl/SdlFiles.h"
#include "tests/TempDir.h"

namespace {

// Compares SDL's view of files with the standard library's: an asset must arrive byte for byte, a
// missing one must fail with its path in the error, and the data folder must exist under
// XDG_DATA_HOME. Both tests change process-wide state, the asset reader and the environment, and
// put it back.
TEST(SdlFiles, AssetsReadThroughRWopsAreTheFilesBytes) {
    UseSdlAssetReader();
    std::ifstream plain(Assets::Path("levels.json"), std::ios::binary);
    std::ostringstream expected;
    expected << plain.rdbuf();
    const auto read = Assets::Read("levels.json");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, expected.str());
    std::string error;
    EXPECT_FALSE(Assets::Read("no/such/file.json", &error));
    EXPECT_NE(error.find("no/such/file.json"), std::string::npos) << error;
    Assets::SetReader(nullptr);
}

TEST(SdlFiles, TheDataFolderIsThePlatformsOwnAndExists) {
    const auto home = MakeTempDir("archery-prefpath");
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied, since setenv may invalidate the pointer getenv gave. The variable is restored before
    // the expectations run.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    const std::string folder = SdlPrefPath();
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(folder, (home / "archery").string());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace
