/*
 * Checks the order in which the asset directory is chosen. Candidates are created from the weakest
 * to the strongest and never removed in between, so each new one must win over those already
 * there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/platform/Assets.h"
#include "tests/TempDir.h"

// An installed copy finds its assets beside itself, in ../share/archery or in
// ../assets; ARCHERY_ASSETS wins over all of them.
TEST(AssetsLocate, TheEnvironmentThenTheBinarysNeighbourhoodThenTheSourceTree) {
    const std::filesystem::path dir = MakeTempDir("archery-assets-locate");
    auto assetsAt = [&](const std::string& relative) {
        std::filesystem::create_directories(dir / relative);
        std::ofstream(dir / relative / "levels.json") << "{}";
        return (dir / relative).lexically_normal().string();
    };
    const std::string bin = (dir / "bin").string();
    std::filesystem::create_directories(bin);
    // No candidate exists yet, leaving the source tree fixed at build time.
    EXPECT_EQ(Assets::Locate(nullptr, bin), ARCHERY_SOURCE_DIR "/assets");
    const std::string up = assetsAt("assets");
    EXPECT_EQ(Assets::Locate(nullptr, bin), up);
    const std::string share = assetsAt("share/archery/assets");
    EXPECT_EQ(Assets::Locate(nullptr, bin), share);
    const std::string beside = assetsAt("bin/assets");
    EXPECT_EQ(Assets::Locate(nullptr, bin), beside);
    // The override is taken without a directory having been made there, and loses its trailing
    // slash.
    EXPECT_EQ(Assets::Locate("/somewhere/else/", bin), "/somewhere/else");
    // An empty override counts as unset.
    EXPECT_EQ(Assets::Locate("", bin), beside);
    std::filesystem::remove_all(dir);
}
