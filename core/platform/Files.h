#pragma once
// Files of the data folder. Writes are atomic: a temporary file in the same
// folder is written, flushed to disk and renamed over the old file, so a crash
// at any moment leaves the old or the new content, whole.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Files {
/// True when a file (or folder) exists at the path.
bool Exists(const std::string& path);
/// The whole file, or nullopt with `error` set (when given).
std::optional<std::vector<uint8_t>> ReadAll(const std::string& path, std::string* error = nullptr);
/// Replaces the file atomically; false with `error` set on failure, and the
/// old file is left as it was.
bool WriteAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);
/// Like ReadAll, but refuses a file larger than `maxBytes` without reading it.
std::optional<std::vector<uint8_t>> ReadAtMost(const std::string& path, size_t maxBytes, std::string* error = nullptr);
/// Renames `path` to `newPath`, replacing it; false on failure.
bool Rename(const std::string& path, const std::string& newPath);

/// What a read found. A file that cannot be read (permissions, an I/O error)
/// is not damaged: it may read fine once the fault is mended, so callers keep
/// it and write nothing over it. Something that is not a regular file, or is
/// far too large, is damage.
enum class ReadStatus { Ok, Missing, Unreadable, NotRegular, TooLarge };
struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::vector<uint8_t> bytes;
    std::string error;  // empty when Ok
    bool ok() const { return status == ReadStatus::Ok; }
    bool damaged() const { return status == ReadStatus::NotRegular || status == ReadStatus::TooLarge; }
};
/// Reads a whole regular file of at most `maxBytes`. Never blocks on a FIFO
/// or a device: those are refused before any byte is read.
ReadResult Read(const std::string& path, size_t maxBytes);

/// Moves a damaged file (or folder) aside as "<path>.damaged", or
/// "<path>.damaged.2", ".3" ... when earlier ones exist: no set-aside file is
/// ever replaced. The new path, or nullopt with `error` set.
std::optional<std::string> SetAside(const std::string& path, std::string* error = nullptr);
/// Removes the temporaries "<folder>/<name>.XXXXXX.tmp" (and the older
/// "<folder>/<name>.tmp") that interrupted writes left behind, files or
/// folders; the number removed. Only safe while no other process writes there.
int RemoveStaleTemporaries(const std::string& folder, const std::vector<std::string>& names);
/// Removes a file and makes the removal durable; true when it is gone.
bool Remove(const std::string& path);
/// Empty when files can be written in the folder; else why not (it is not a
/// folder, it is read-only, the disk is full ...). Writes and removes a probe.
std::string CheckWritableFolder(const std::string& folder);

/// What taking a folder's lock found.
enum class LockStatus { Taken, HeldElsewhere, Failed };
/// Takes an exclusive, non-blocking lock on "<folder>/.lock"; on Taken `*fd`
/// holds it until UnlockFolder or the process ends (however it ends). Failed
/// (the lock file cannot be made) sets `error`.
LockStatus LockFolder(const std::string& folder, int* fd, std::string* error = nullptr);
/// Gives a lock from LockFolder back.
void UnlockFolder(int fd);

/// Called with the path after every completed change in the data folder: a
/// write once renamed into place, a rename, a set-aside, a removal. Never for
/// a write that failed. Empty: nothing is called. (The browser build copies
/// the folder to persistent storage from here.)
void SetChangeHook(std::function<void(const std::string& path)> hook);

/// Makes every later read of `path` fail as unreadable (as without permission),
/// for tests: the suites run as root, where permissions do not stop reads.
/// An empty path clears the list.
void SetUnreadableForTests(const std::string& path);
/// Creates the folder and its parents; true when it exists afterwards.
bool MakeDirectories(const std::string& path);

/// Faults that WriteAtomic can be told to simulate, for tests of interrupted writes.
enum class WriteFault {
    None,
    FailWrite,          // the write of the temporary file fails (as on a full disk)
    CrashBeforeRename,  // the temporary file is whole but the process "dies" before the rename
};
/// Makes every later WriteAtomic simulate `fault` until set back to None.
void SetWriteFaultForTests(WriteFault fault);
}  // namespace Files
