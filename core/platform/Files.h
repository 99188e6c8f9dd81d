#pragma once
// Files of the data folder. Writes are atomic: a temporary file in the same
// folder is written, flushed to disk and renamed over the old file, so a crash
// at any moment leaves the old or the new content, whole.

#include <cstdint>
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
