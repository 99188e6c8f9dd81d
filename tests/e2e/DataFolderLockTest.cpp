// A second copy of the game on a data folder in use stops before it reads or
// writes anything there, and says why.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/platform/Files.h"
#include "tests/TempDir.h"

namespace {

// Starts the real game binary as a separate process while the test itself holds the folder's lock,
// then again once the lock is released. RunGame turns each run into an exit code and its error
// text, and the test compares the two.
struct GameRun {
    int status = -1;
    std::string err;
};

GameRun RunGame(const std::filesystem::path& dataDir, const std::filesystem::path& errFile) {
    // Output is discarded and errors go to a file, which each run overwrites, so the text read
    // back is from that run alone.
    const std::string command = std::string(ARCHERY_BINARY) + " --headless --scene HomeLevel --seconds 0.2 --data-dir '" +
                                dataDir.string() + "' >/dev/null 2>'" + errFile.string() + "'";
    GameRun run;
    const int status = std::system(command.c_str());
    // The exit code is valid only after a normal exit; a run ended by a signal gives -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    run.err = text.str();
    return run;
}

TEST(DataFolderLock, ASecondCopyOnTheSameFolderSaysSoAndTouchesNothing) {
    const std::filesystem::path dir = MakeTempDir("archery-e2e-lock");
    const std::filesystem::path data = dir / "data";
    std::filesystem::create_directories(data);
    int held = -1;
    ASSERT_EQ(Files::LockFolder(data.string(), &held), Files::LockStatus::Taken);

    // The error file lies beside the data folder, not in it.
    const GameRun second = RunGame(data, dir / "err.txt");
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("the game is already running with this data folder"), std::string::npos) << second.err;
    EXPECT_FALSE(std::filesystem::exists(data / "LevelsData.dat"));

    Files::UnlockFolder(held);
    const GameRun alone = RunGame(data, dir / "err.txt");
    EXPECT_EQ(alone.status, 0) << alone.err;
    // The same command now creates the file, so its absence earlier was due to the lock.
    EXPECT_TRUE(std::filesystem::exists(data / "LevelsData.dat"));
    std::filesystem::remove_all(dir);
}

}  // namespace
