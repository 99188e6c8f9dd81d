#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/platform/Files.h"
#include "tests/TempDir.h"

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir("archery-files").string();
        path = dir + "/f.dat";
    }
    void TearDown() override {
        Files::SetWriteFaultForTests(Files::WriteFault::None);
        std::filesystem::remove_all(dir);
    }
    std::string dir, path;
};

TEST_F(FilesTest, WriteAtomicReplacesTheWholeFile) {
    ASSERT_TRUE(Files::WriteAtomic(path, {1, 2, 3, 4, 5}));
    ASSERT_TRUE(Files::WriteAtomic(path, {9}));
    EXPECT_EQ(Files::ReadAll(path), std::vector<uint8_t>{9});
    EXPECT_FALSE(Files::Exists(path + ".tmp"));
    ASSERT_TRUE(Files::WriteAtomic(path, {}));
    EXPECT_EQ(Files::ReadAll(path), std::vector<uint8_t>{});
}

TEST_F(FilesTest, AFailedWriteKeepsTheOldFile) {
    ASSERT_TRUE(Files::WriteAtomic(path, {1, 2, 3}));
    ::chmod(path.c_str(), 0640);
    for (Files::WriteFault fault : {Files::WriteFault::FailWrite, Files::WriteFault::CrashBeforeRename}) {
        Files::SetWriteFaultForTests(fault);
        std::string error;
        EXPECT_FALSE(Files::WriteAtomic(path, {7, 7, 7, 7}, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(Files::ReadAll(path), (std::vector<uint8_t>{1, 2, 3}));
    }
    // A crash leaves the whole temporary behind; the next write replaces it.
    EXPECT_TRUE(Files::Exists(path + ".tmp"));
    Files::SetWriteFaultForTests(Files::WriteFault::None);
    ASSERT_TRUE(Files::WriteAtomic(path, {4}));
    EXPECT_FALSE(Files::Exists(path + ".tmp"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the old file's permissions carry over

    std::string error;
    EXPECT_FALSE(Files::WriteAtomic(dir + "/missing/f.dat", {1}, &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST_F(FilesTest, ReadsRefuseWhatIsNotAFileOrTooLarge) {
    std::string error;
    EXPECT_FALSE(Files::ReadAll(dir + "/absent", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    EXPECT_FALSE(Files::ReadAll(dir, &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    ASSERT_TRUE(Files::WriteAtomic(path, std::vector<uint8_t>(100, 1)));
    EXPECT_FALSE(Files::ReadAtMost(path, 99, &error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    EXPECT_EQ(Files::ReadAtMost(path, 100)->size(), 100u);
    EXPECT_TRUE(Files::MakeDirectories(dir + "/a/b/c"));
    EXPECT_TRUE(Files::Rename(path, dir + "/a/g.dat"));
    EXPECT_TRUE(Files::Exists(dir + "/a/g.dat"));
    EXPECT_FALSE(Files::Exists(path));
}
