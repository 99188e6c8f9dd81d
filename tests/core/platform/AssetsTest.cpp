// Assets read through the hook a backend fills: plain files by default, or
// whatever the platform's reader gives (a phone's package).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "core/audio/Audio.h"
#include "core/platform/Assets.h"
#include "core/render/Render.h"
#include "tests/TempDir.h"

namespace {

// The reader and root are shared by the whole process, so the root is saved when the fixture is
// built and both are put back after each test.
class AssetsTest : public ::testing::Test {
protected:
    void TearDown() override {
        // A test's reader may capture its locals by reference, and those are gone by now, so it
        // must be removed before anything reads again.
        Assets::SetReader(nullptr);
        Assets::SetRoot(saved);
    }
    const std::string saved = Assets::root();
};

TEST_F(AssetsTest, PlainFilesAreReadUnderTheRootAndAMissingOneSaysWhich) {
    const auto dir = MakeTempDir("archery-assets");
    // The literal is streamed as a C string and ends at the NUL, so the file holds just "a", as
    // the read below expects.
    std::ofstream(dir / "note.txt", std::ios::binary) << "a\0b";
    // The trailing slash must not show up doubled in the paths built from this root.
    Assets::SetRoot(dir.string() + "/");
    EXPECT_EQ(Assets::Path("note.txt"), (dir / "note.txt").string());
    EXPECT_EQ(Assets::Read("note.txt"), std::string("a"));
    EXPECT_TRUE(Assets::Exists("note.txt"));
    std::string error;
    EXPECT_FALSE(Assets::Read("gone.txt", &error));
    EXPECT_NE(error.find((dir / "gone.txt").string()), std::string::npos) << error;
    EXPECT_FALSE(Assets::Exists("gone.txt"));
    // A package's own root: paths stay relative.
    Assets::SetRoot("");
    EXPECT_EQ(Assets::Path("sprites/x.svg"), "sprites/x.svg");
}

TEST_F(AssetsTest, SpritesAndSoundsComeThroughTheInstalledReader) {
    // As inside an APK: no file exists, the reader has the bytes.
    std::map<std::string, std::string> package = {
        {"sprites/packed_box.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="20"></svg>)"},
        {"sounds/packed.wav", *Assets::Read("sounds/impact.wav")},
    };
    // Comes after the package is filled, because impact.wav is read from the real root with the
    // default reader.
    Assets::SetRoot("");
    std::vector<std::string> asked;
    Assets::SetReader([&](const std::string& path, std::string* error) -> std::optional<std::string> {
        asked.push_back(path);
        if (auto it = package.find(path); it != package.end()) return it->second;
        if (error) *error = "not in the package: " + path;
        return std::nullopt;
    });
    auto sprite = Sprite::Load("packed_box.svg");
    ASSERT_NE(sprite, nullptr);
    // The SVG is 50 wide and the sprite 0.5, so 100 pixels make one unit.
    EXPECT_FLOAT_EQ(sprite->size().x, 0.5f);
    EXPECT_NE(AudioClip::Load("packed.wav"), nullptr);
    EXPECT_EQ(Sprite::Load("missing.svg")->key(), "missing:missing.svg");  // the placeholder
    // The loaders add the folder themselves and ask for each file once, in call order, including
    // the missing one.
    EXPECT_EQ(asked, (std::vector<std::string>{"sprites/packed_box.svg", "sounds/packed.wav", "sprites/missing.svg"}));
}

}  // namespace
