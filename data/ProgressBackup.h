#pragma once

// One file holding a player's progress (the five data files and the
// preferences), to carry it to another device or back into a browser whose
// storage was cleared. The format, all of it checked before any file changes:
//
//   ARCHERY PROGRESS\n
//   version 1\n
//   files N\n
//   then N times:  NAME LENGTH\n  followed by LENGTH bytes and \n
//   crc32 XXXXXXXX\n     (lower-case hex CRC-32 of every byte before this line)
//
// Names are only the game's own files; a file of another program, another
// version or a damaged copy is refused whole.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ProgressBackup {
struct Entry {
    std::string name;
    std::vector<uint8_t> bytes;
};

// The backup of `folder`'s progress; nullopt with `error` when a file there
// cannot be read. Files the game has not written yet are left out.
std::optional<std::vector<uint8_t>> Make(const std::string& folder, std::string* error);
// The entries of a good backup; nullopt with `error` saying what is wrong.
std::optional<std::vector<Entry>> Check(const std::vector<uint8_t>& backup, std::string* error);
// Checks `backup` whole, then sets the folder's present files aside and
// writes the backup's. A backup that fails the check changes nothing.
bool Restore(const std::string& folder, const std::vector<uint8_t>& backup, std::string* error);
uint32_t Crc32(const uint8_t* data, size_t size);
}  // namespace ProgressBackup
