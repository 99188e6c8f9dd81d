/*
 * Reads, replaces, moves and removes files through POSIX calls, reporting failures as values
 * rather than by throwing its own errors. A write goes to a temporary in the target's folder, is
 * flushed, renamed into place, and then the folder is synced and the change hook called; a failure
 * before the rename leaves the old file alone. Reads all end in Read, which checks the opened file
 * before allocating for it. The hook and the test faults are process-wide state without locking,
 * so set them before other threads use these functions.
 */
#include "core/platform/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

namespace {
Files::WriteFault injectedFault = Files::WriteFault::None;
std::function<void(const std::string&)> changeHook;
std::set<std::string> unreadableForTests;

void SetError(std::string* error, const std::string& what, const std::string& path, int err) {
    if (error) *error = what + " " + path + ": " + std::strerror(err);
}

std::string FolderOf(const std::string& path) {
    // "a.txt" gives ".", "/a.txt" gives "/" and "/d/a.txt" gives "/d".
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// write may take only part of the data, so the loop goes on from where it stopped. On false, errno
// still holds the reason for the caller.
bool WriteWhole(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// The new file takes the old one's permissions; a first file those of a
// plain creation under the process's umask.
mode_t ModeFor(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
    // The umask can only be read by replacing it, so it is put back at once. A mask of 022 gives
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The rename is durable only once the folder's entry is on disk too.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: the change itself has already happened, so callers are not told of a failure
    // here.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void Changed(const std::string& path) {
    if (changeHook) changeHook(path);
}

// A rename that never replaces: -1 with errno EEXIST when `to` exists.
int RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef __EMSCRIPTEN__
    // Emscripten has no renameat2. The page runs on one thread, so nothing
    // can come between the check and the rename.
    if (Files::Exists(to)) {
        // The same errno as renameat2 sets, because SetAside relies on it to try the next name.
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
#else
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
#endif
}
}  // namespace

bool Files::Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::optional<std::vector<uint8_t>> Files::ReadAll(const std::string& path, std::string* error) {
    return ReadAtMost(path, SIZE_MAX, error);
}

std::optional<std::vector<uint8_t>> Files::ReadAtMost(const std::string& path, size_t maxBytes, std::string* error) {
    ReadResult r = Read(path, maxBytes);
    if (r.ok()) return std::move(r.bytes);
    if (error) *error = r.error;
    return std::nullopt;
}

Files::ReadResult Files::Read(const std::string& path, size_t maxBytes) {
    ReadResult r;
    // Drops the bytes read so far, so a failed result never carries part of a file.
    auto fail = [&](ReadStatus status, std::string error) {
        r.status = status;
        r.error = std::move(error);
        r.bytes.clear();
        return r;
    };
    // The existence check lets a missing file still be reported as Missing.
    if (unreadableForTests.count(path) && Exists(path))
        return fail(ReadStatus::Unreadable, "cannot open " + path + ": " + std::strerror(EACCES));
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Saved first, since later calls may overwrite errno.
        const int err = errno;
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist there.
        return fail(err == ENOENT || err == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable,
                    "cannot open " + path + ": " + std::strerror(err));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(ReadStatus::Unreadable, "cannot inspect " + path + ": " + std::strerror(err));
    }
    // Checks the open descriptor rather than the path, so the file inspected is the one read.
    // Folders open read-only without error and are turned away here.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(ReadStatus::NotRegular, path + " is not a regular file");
    }
    // Must come before the resize, or a huge file would be allocated for first.
    if (uint64_t(st.st_size) > maxBytes) {
        ::close(fd);
        return fail(ReadStatus::TooLarge, "file " + path + " is too large (" + std::to_string(st.st_size) + " bytes)");
    }
    r.bytes.resize(size_t(st.st_size));
    size_t got = 0;
    // Writers replace files by renaming, so the open file keeps its size.
    while (got < r.bytes.size()) {
        const ssize_t n = ::read(fd, r.bytes.data() + got, r.bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return fail(ReadStatus::Unreadable, "cannot read " + path + ": " + std::strerror(err));
        }
        if (n == 0) break;
        got += size_t(n);
    }
    ::close(fd);
    // Trims the buffer if the file ended before the size fstat gave.
    r.bytes.resize(got);
    r.status = ReadStatus::Ok;
    return r;
}

bool Files::WriteAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    // A name of its own, so that two writers never share a temporary; one
    // left by a crash is removed at the next start (RemoveStaleTemporaries).
    std::string temp = path + ".XXXXXX.tmp";
    // The 4 is the length of ".tmp". The X's are replaced inside `temp`, which then holds the real
    // name for the rename and the unlink.
    const int fd = ::mkostemps(temp.data(), 4, O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "cannot create", path + ".tmp", errno);
        return false;
    }
    // mkostemps creates the file as 0600, so the wanted mode is set before the file takes its
    // final name.
    bool ok = ::fchmod(fd, ModeFor(path)) == 0;
    int err = ok ? 0 : errno;
    // Half the data is written first, so the cleanup below meets a partly filled temporary.
    if (ok && injectedFault == WriteFault::FailWrite) {
        WriteWhole(fd, bytes.data(), bytes.size() / 2);
        ok = false;
        err = ENOSPC;
    }
    if (ok && !WriteWhole(fd, bytes.data(), bytes.size())) ok = false, err = errno;
    // Flushed before the rename; otherwise a power cut could leave the new name on incomplete
    // content.
    if (ok && ::fsync(fd) != 0) ok = false, err = errno;
    // The descriptor is closed on every path, but its error counts only when nothing failed
    // earlier, so the first cause is reported.
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (ok && injectedFault == WriteFault::CrashBeforeRename) {
        // As if killed here: the whole temporary stays behind, the old file is untouched.
        if (error) *error = "simulated crash before renaming " + temp;
        return false;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false, err = errno;
    if (!ok) {
        ::unlink(temp.c_str());
        SetError(error, "cannot write", path, err);
        return false;
    }
    SyncFolder(FolderOf(path));
    Changed(path);
    return true;
}

bool Files::Rename(const std::string& path, const std::string& newPath) {
    if (::rename(path.c_str(), newPath.c_str()) != 0) return false;
    Changed(newPath);
    return true;
}

bool Files::MakeDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // Asks for the end state, because create_directories returns false for a folder that was
    // already there.
    return std::filesystem::is_directory(path, ec);
}

std::optional<std::string> Files::SetAside(const std::string& path, std::string* error) {
    const std::string base = path + ".damaged";
    for (int n = 1; n <= 999; ++n) {
        const std::string aside = n == 1 ? base : base + "." + std::to_string(n);
        // RENAME_NOREPLACE: an earlier set-aside file is never replaced, even by a race.
        if (RenameNoReplace(path, aside) == 0) {
            SyncFolder(FolderOf(path));
            Changed(aside);
            return aside;
        }
        // Only a taken name moves on to the next number; other errors end the search.
        if (errno == EEXIST) continue;
        // EINVAL is how a filesystem without support for the no-replace flag answers, so a plain
        // rename is tried if the name is free.
        if (errno == EINVAL && !Exists(aside) && ::rename(path.c_str(), aside.c_str()) == 0) {
            Changed(aside);
            return aside;
        }
        SetError(error, "cannot move aside", path, errno);
        return std::nullopt;
    }
    if (error) *error = "cannot move aside " + path + ": 999 earlier set-aside files";
    return std::nullopt;
}

namespace {
// "<name>.tmp" (older versions) or "<name>.XXXXXX.tmp" as WriteAtomic makes them.
bool IsTemporaryOf(const std::string& entry, const std::string& name) {
    if (entry == name + ".tmp") return true;
    const size_t suffix = 6;
    // For the name "prefs", "prefs.aB3xY9.tmp" matches: 5 + 1 + 6 + 4 = 16 characters. The length
    // test comes first, so the later offsets stay inside the string.
    if (entry.size() != name.size() + 1 + suffix + 4 || entry.compare(0, name.size() + 1, name + ".") != 0 ||
        entry.compare(entry.size() - 4, 4, ".tmp") != 0)
        return false;
    const std::string middle = entry.substr(name.size() + 1, suffix);
    return std::all_of(middle.begin(), middle.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}
}  // namespace

int Files::RemoveStaleTemporaries(const std::string& folder, const std::vector<std::string>& names) {
    int removed = 0;
    std::error_code ec;
    // Collected first and removed afterwards, so the folder does not change while it is being
    // listed. A folder that cannot be opened yields no entries.
    std::vector<std::filesystem::path> stale;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (std::any_of(names.begin(), names.end(), [&](const std::string& n) { return IsTemporaryOf(file, n); }))
            stale.push_back(entry.path());
    }
    // On failure remove_all returns the largest unsigned value, which is above 0, so the error
    // code has to be checked as well.
    for (const auto& temp : stale)
        if (std::filesystem::remove_all(temp, ec) > 0 && !ec) ++removed;
    if (removed > 0) {
        SyncFolder(folder);
        Changed(folder);
    }
    return removed;
}

Files::LockStatus Files::LockFolder(const std::string& folder, int* fd, std::string* error) {
    const std::string path = folder + "/.lock";
    // The lock file is never deleted: what counts is the flock on it, not its existence. O_CLOEXEC
    // keeps a program started by exec from inheriting the lock.
    const int lockFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lockFd < 0) {
        SetError(error, "cannot open", path, errno);
        return LockStatus::Failed;
    }
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(lockFd);
        // The one failure that leaves `error` untouched, as another holder is a normal outcome.
        if (err == EWOULDBLOCK) return LockStatus::HeldElsewhere;
        SetError(error, "cannot lock", path, err);
        return LockStatus::Failed;
    }
    *fd = lockFd;
    return LockStatus::Taken;
}

void Files::UnlockFolder(int fd) {
    // Closing the descriptor releases the flock; a negative value, meaning no lock, is ignored.
    if (fd >= 0) ::close(fd);
}

bool Files::Remove(const std::string& path) {
    // A file already missing counts as removed, but nothing changed, so the hook is not called.
    if (::unlink(path.c_str()) != 0) return errno == ENOENT;
    SyncFolder(FolderOf(path));
    Changed(path);
    return true;
}

std::string Files::CheckWritableFolder(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return std::string("it cannot be reached: ") + std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return "it is not a folder";
    const std::string probe = folder + "/.write-probe";
    std::string error;
    // A few kilobytes, as much as a save writes, so that a full disk shows.
    if (!WriteAtomic(probe, std::vector<uint8_t>(4096, 0), &error)) {
        // Keeps only the system's reason, without the probe's path: "cannot write /d/.write-probe:
        // No space left on device" becomes "it cannot be written: No space left on device".
        const size_t colon = error.rfind(": ");
        return "it cannot be written" + (colon == std::string::npos ? std::string() : error.substr(colon));
    }
    ::unlink(probe.c_str());
    return {};
}

void Files::SetUnreadableForTests(const std::string& path) {
    if (path.empty()) unreadableForTests.clear();
    else unreadableForTests.insert(path);
}

// Holds one hook at a time; a new one replaces the last.
void Files::SetChangeHook(std::function<void(const std::string& path)> hook) { changeHook = std::move(hook); }

void Files::SetWriteFaultForTests(WriteFault fault) { injectedFault = fault; }
