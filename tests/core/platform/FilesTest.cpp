/*
 * Exercises the Files calls on a real temporary folder: atomic writes, bounded reads, setting a
 * damaged file aside, the change hook, clearing stale temporaries and folder locks. Failures are
 * produced by switches inside Files (a write fault, an unreadable path) that stay on until they
 * are reset. Tests therefore turn a fault on, make the failing call, and turn it off before they
 * write again. What is left on disk is then judged by reading the file back or listing the folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/Files.h"
#include "tests/TempDir.h"

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir("archery-files").string();
        path = dir + "/f.dat";
    }
    // The fault and the hook live in Files, not in the fixture, so they would carry over into the
    // next test. One test's hook refers to that test's local variables, which are gone by now, so
    // it must be detached before Files is used again.
    void TearDown() override {
        Files::SetWriteFaultForTests(Files::WriteFault::None);
        Files::SetChangeHook(nullptr);
        std::filesystem::remove_all(dir);
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
        // A directory iterator gives names in no set order; sorting makes the list comparable with
        // a literal one.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string dir, path;
};

TEST_F(FilesTest, WriteAtomicReplacesTheWholeFile) {
    ASSERT_TRUE(Files::WriteAtomic(path, {1, 2, 3, 4, 5}));
    // The new content is shorter than the old: writing in place without truncating would leave 2,
    // 3, 4, 5 behind the 9.
    ASSERT_TRUE(Files::WriteAtomic(path, {9}));
    EXPECT_EQ(Files::ReadAll(path), std::vector<uint8_t>{9});
    EXPECT_EQ(Entries(), std::vector<std::string>{"f.dat"});
    ASSERT_TRUE(Files::WriteAtomic(path, {}));
    // An empty file is a result holding no bytes, which differs from the missing result of a
    // failed read.
    EXPECT_EQ(Files::ReadAll(path), std::vector<uint8_t>{});
}

TEST_F(FilesTest, AFailedWriteKeepsTheOldFile) {
    ASSERT_TRUE(Files::WriteAtomic(path, {1, 2, 3}));
    ::chmod(path.c_str(), 0640);
    // The two faults stop at different stages: one while the bytes are being written, the other
    // when the temporary is complete but has not yet taken the file's name.
    for (Files::WriteFault fault : {Files::WriteFault::FailWrite, Files::WriteFault::CrashBeforeRename}) {
        Files::SetWriteFaultForTests(fault);
        std::string error;
        EXPECT_FALSE(Files::WriteAtomic(path, {7, 7, 7, 7}, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(Files::ReadAll(path), (std::vector<uint8_t>{1, 2, 3}));
    }
    // A crash leaves the whole temporary behind, under a name of its own.
    EXPECT_EQ(Entries().size(), 2u);
    Files::SetWriteFaultForTests(Files::WriteFault::None);
    ASSERT_TRUE(Files::WriteAtomic(path, {4}));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits. The replacement is a new file, so without copying the
    // mode it would get a default one instead of 0640.
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the old file's permissions carry over

    std::string error;
    // WriteAtomic does not create the parent folder; it fails, and the error contains the path.
    EXPECT_FALSE(Files::WriteAtomic(dir + "/missing/f.dat", {1}, &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST_F(FilesTest, ReadsRefuseWhatIsNotAFileOrTooLarge) {
    std::string error;
    EXPECT_FALSE(Files::ReadAll(dir + "/absent", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    // On POSIX a folder can be opened for reading, so the refusal has to come from a check of its
    // type.
    EXPECT_FALSE(Files::ReadAll(dir, &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    ASSERT_TRUE(Files::WriteAtomic(path, std::vector<uint8_t>(100, 1)));
    // The limit is inclusive: 100 bytes are refused at 99 and accepted at 100.
    EXPECT_FALSE(Files::ReadAtMost(path, 99, &error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    EXPECT_EQ(Files::ReadAtMost(path, 100)->size(), 100u);
    EXPECT_TRUE(Files::MakeDirectories(dir + "/a/b/c"));
    // Relies on the folder a made by the line before.
    EXPECT_TRUE(Files::Rename(path, dir + "/a/g.dat"));
    EXPECT_TRUE(Files::Exists(dir + "/a/g.dat"));
    EXPECT_FALSE(Files::Exists(path));
}

// A FIFO or a device in a file's place is refused at once: opening it for
// reading must not wait for a writer, and reading it must not run on for ever.
TEST_F(FilesTest, ReadsTellMissingUnreadableAndDamagedApart) {
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
    ASSERT_TRUE(Files::WriteAtomic(path, std::vector<uint8_t>(10, 1)));
    struct Case {
        std::string path;
        size_t max;
        Files::ReadStatus status;
    };
    // Reading /dev/zero never reaches an end, and opening a FIFO to read waits for a writer, so
    // both must be recognised by type. The first and last rows use the same 10-byte file at limits
    // 10 and 9, the two sides of the size check.
    const Case cases[] = {
        {path, 10, Files::ReadStatus::Ok},
        {dir + "/absent", 10, Files::ReadStatus::Missing},
        {dir + "/fifo", 10, Files::ReadStatus::NotRegular},
        {"/dev/zero", 10, Files::ReadStatus::NotRegular},
        {dir, 10, Files::ReadStatus::NotRegular},
        {path, 9, Files::ReadStatus::TooLarge},
    };
    for (const Case& c : cases) {
        const Files::ReadResult r = Files::Read(c.path, c.max);
        EXPECT_EQ(r.status, c.status) << c.path;
        // The error text is empty exactly when the status is Ok.
        EXPECT_EQ(r.error.empty(), c.status == Files::ReadStatus::Ok) << c.path << ": " << r.error;
    }
    // A switch stands in for file permissions, since those do not stop a process running as root
    // from reading.
    Files::SetUnreadableForTests(path);
    const Files::ReadResult r = Files::Read(path, 10);
    Files::SetUnreadableForTests("");
    EXPECT_EQ(r.status, Files::ReadStatus::Unreadable);
    // Being refused access says nothing about the content, so it must not count as damage, which
    // would lead a caller to move a good file away.
    EXPECT_FALSE(r.damaged());
    EXPECT_NE(r.error.find("Permission denied"), std::string::npos) << r.error;
}

TEST_F(FilesTest, SetAsideNeverReplacesAnEarlierCopy) {
    for (uint8_t n = 1; n <= 3; ++n) {
        // SetAside moves the file away, so each round has to write it anew. The number is stored
        // as the content, which shows later which copy has which name.
        ASSERT_TRUE(Files::WriteAtomic(path, {n}));
        const auto aside = Files::SetAside(path);
        ASSERT_TRUE(aside);
        // The first copy gets the bare suffix and later ones count from 2: .damaged, .damaged.2,
        // .damaged.3.
        EXPECT_EQ(*aside, path + ".damaged" + (n == 1 ? "" : "." + std::to_string(n)));
    }
    EXPECT_EQ(Files::ReadAll(path + ".damaged"), std::vector<uint8_t>{1});
    EXPECT_EQ(Files::ReadAll(path + ".damaged.2"), std::vector<uint8_t>{2});
    EXPECT_EQ(Files::ReadAll(path + ".damaged.3"), std::vector<uint8_t>{3});
    std::string error;
    // The last round moved the file away, so there is nothing left to move.
    EXPECT_FALSE(Files::SetAside(path, &error));
    EXPECT_NE(error.find("cannot move aside"), std::string::npos) << error;
}

// The browser build copies the data folder to its storage from the change
// hook: what the hook sees must be the finished change, and a failed write
// must not be reported at all.
TEST_F(FilesTest, TheChangeHookSeesOnlyFinishedChanges) {
    struct Seen {
        std::string path;
        std::optional<std::vector<uint8_t>> bytes;  // the file as the hook found it
        bool temporary = false;                     // a temporary was still there
    };
    std::vector<Seen> seen;
    Files::SetChangeHook([&](const std::string& p) {
        // Reading the file inside the hook shows its state at the moment of the report; a report
        // sent before the rename would find the old bytes or no file.
        seen.push_back({p, Files::ReadAll(p), Files::Exists(path + ".tmp")});
    });
    ASSERT_TRUE(Files::WriteAtomic(path, {1, 2}));
    ASSERT_TRUE(Files::WriteAtomic(path, {3}));
    for (Files::WriteFault fault : {Files::WriteFault::FailWrite, Files::WriteFault::CrashBeforeRename}) {
        Files::SetWriteFaultForTests(fault);
        EXPECT_FALSE(Files::WriteAtomic(path, {9, 9}));
    }
    Files::SetWriteFaultForTests(Files::WriteFault::None);
    // Two good writes give two reports; the two failed ones add none.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].bytes, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(seen[1].bytes, std::vector<uint8_t>{3});
    EXPECT_FALSE(seen[0].temporary || seen[1].temporary);
    EXPECT_EQ(seen[1].path, path);

    seen.clear();
    ASSERT_TRUE(Files::WriteAtomic(path, {4}));
    ASSERT_TRUE(Files::SetAside(path));
    ASSERT_TRUE(Files::Rename(path + ".damaged", path));
    ASSERT_TRUE(Files::Remove(path));
    EXPECT_TRUE(Files::Remove(path));  // already gone: nothing changed
    std::vector<std::string> paths;
    for (const Seen& s : seen) paths.push_back(s.path);
    // A move is reported once, under its new name: SetAside gives the .damaged path, and Rename
    // back gives the plain one. The last entry is the first Remove; the second succeeds but
    // reports nothing.
    EXPECT_EQ(paths, (std::vector<std::string>{path, path + ".damaged", path, path}));
}

// A temporary left by a crash, even one that became a folder, would block its
// file's saves; only the names asked for are touched.
TEST_F(FilesTest, StaleTemporariesAreRemoved) {
    // The folders have something inside, so a removal that handles just files or empty folders
    // would fail here.
    ASSERT_TRUE(Files::MakeDirectories(path + ".tmp/inner"));
    ASSERT_TRUE(Files::MakeDirectories(path + ".a1B2c3.tmp/inner"));
    ASSERT_TRUE(Files::WriteAtomic(dir + "/g.dat.tmp", {1}));
    Files::SetWriteFaultForTests(Files::WriteFault::CrashBeforeRename);
    // Leaves a temporary with a name generated by WriteAtomic itself, so the cleanup is checked
    // against real names as well as the handwritten a1B2c3.
    EXPECT_FALSE(Files::WriteAtomic(dir + "/g.dat", {1}));
    Files::SetWriteFaultForTests(Files::WriteFault::None);
    // Near misses that must survive: a name not asked for, middle parts of 1 and 7 characters
    // where a1B2c3 has 6, and a name that merely ends in g.dat.
    for (const char* other : {"/other.tmp", "/g.dat.x.tmp", "/g.dat.toolong.tmp", "/xg.dat.a1B2c3.tmp"})
        ASSERT_TRUE(Files::WriteAtomic(dir + other, {1}));
    // The four are the two f.dat folders, g.dat.tmp and the crash's temporary. h.dat has none,
    // which is no error.
    EXPECT_EQ(Files::RemoveStaleTemporaries(dir, {"f.dat", "g.dat", "h.dat"}), 4);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"g.dat.toolong.tmp", "g.dat.x.tmp", "other.tmp",
                                                   "xg.dat.a1B2c3.tmp"}));
    EXPECT_TRUE(Files::WriteAtomic(path, {1}));
}

// Two copies of the game on one folder would each overwrite the other's saves.
TEST_F(FilesTest, AFolderLockIsHeldByOneOwnerAtATime) {
    int first = -1, second = -1;
    ASSERT_EQ(Files::LockFolder(dir, &first), Files::LockStatus::Taken);
    // Both attempts come from this one process, so the lock must belong to the handle that took it
    // and not to the process.
    EXPECT_EQ(Files::LockFolder(dir, &second), Files::LockStatus::HeldElsewhere);
    // A refused attempt leaves the caller's handle as it was.
    EXPECT_EQ(second, -1);
    Files::UnlockFolder(first);
    ASSERT_EQ(Files::LockFolder(dir, &second), Files::LockStatus::Taken);
    Files::UnlockFolder(second);
    std::string error;
    EXPECT_EQ(Files::LockFolder(dir + "/absent", &first, &error), Files::LockStatus::Failed);
    // The lock is a file named .lock inside the folder, so the folder must exist first.
    EXPECT_NE(error.find("absent/.lock"), std::string::npos) << error;
}

// Writers in two processes never share a temporary: one's rename cannot
// carry the other's half-written bytes.
TEST_F(FilesTest, EveryWriteHasATemporaryOfItsOwn) {
    Files::SetWriteFaultForTests(Files::WriteFault::CrashBeforeRename);
    EXPECT_FALSE(Files::WriteAtomic(path, {1}));
    EXPECT_FALSE(Files::WriteAtomic(path, {2}));
    Files::SetWriteFaultForTests(Files::WriteFault::None);
    const auto names = Entries();
    // No write reached its rename, so f.dat does not exist and the two entries are both
    // temporaries.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(names[0], names[1]);
    EXPECT_TRUE(names[0].starts_with("f.dat.") && names[0].ends_with(".tmp")) << names[0];
}

TEST_F(FilesTest, AFolderThatTakesNoWritesIsNamed) {
    EXPECT_EQ(Files::CheckWritableFolder(dir), "");
    EXPECT_TRUE(std::filesystem::is_empty(dir));  // the probe is gone
    ASSERT_TRUE(Files::WriteAtomic(path, {1}));
    // A path that exists but is a file gets a reason of its own, apart from one that cannot be
    // reached.
    EXPECT_EQ(Files::CheckWritableFolder(path), "it is not a folder");
    EXPECT_NE(Files::CheckWritableFolder(dir + "/absent").find("cannot be reached"), std::string::npos);
    // The fault acts as a full disk and also reaches the probe write; TearDown switches it off.
    Files::SetWriteFaultForTests(Files::WriteFault::FailWrite);
    EXPECT_EQ(Files::CheckWritableFolder(dir), "it cannot be written: No space left on device");
}
