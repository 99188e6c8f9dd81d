/*
 * Packs the game's save files into one backup and puts them back. The backup is a magic line, a
 * version line, a file count, then for each file a line with its name and length, its bytes and a
 * newline, and last a CRC line. Make writes this layout and Check reads it back in the same order,
 * so a change to one needs the same change in the other. Restore writes nothing until Check has
 * accepted the whole backup.
 */
#include "data/ProgressBackup.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

#include "core/platform/Files.h"
#include "core/platform/Preferences.h"
#include "data/NrbfDecoder.h"

namespace ProgressBackup {
namespace {
constexpr const char* magic = "ARCHERY PROGRESS\n";
constexpr int version = 1;
constexpr size_t maxFileBytes = size_t(16) << 20;
const std::array<std::string, 6> knownNames = {"LevelsData.dat",      "BowsData.dat",       "PowersData.dat",
                                               "DailyAdGoldData.dat", "DailyChestData.dat", Preferences::fileName};

void Append(std::vector<uint8_t>& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// Reads "TEXT\n" at `at`; false when there is no line there.
bool Line(const std::vector<uint8_t>& in, size_t& at, std::string& line) {
    const auto end = std::find(in.begin() + long(at), in.end(), uint8_t('\n'));
    // A line of over 200 characters counts as damage; `at` moves only on success.
    if (end == in.end() || end - in.begin() - long(at) > 200) return false;
    line.assign(in.begin() + long(at), end);
    at = size_t(end - in.begin()) + 1;
    return true;
}

// Each file must be one the game would read: a save stream, or the
// preferences' map.
bool Readable(const Entry& e, std::string& why) {
    if (e.name == Preferences::fileName) return Preferences::Parse(e.bytes, &why).has_value();
    nrbf::Graph graph;
    return nrbf::NrbfDecoder::Decode(e.bytes, graph, why);
}
}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // Bit-by-bit reflected CRC-32: 0 minus the low bit is all ones or all zeros, so the
        // polynomial goes in only when a 1 is shifted out. The text 123456789 gives cbf43926.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::optional<std::vector<uint8_t>> Make(const std::string& folder, std::string* error) {
    std::vector<Entry> entries;
    for (const std::string& name : knownNames) {
        const std::string path = folder + "/" + name;
        // A file that does not exist is left out, but one that exists and cannot be read stops the
        // backup, so that the gap is not silent.
        if (!Files::Exists(path)) continue;
        auto bytes = Files::ReadAtMost(path, maxFileBytes, error);
        if (!bytes) return std::nullopt;
        entries.push_back({name, std::move(*bytes)});
    }
    if (entries.empty()) {
        if (error) *error = "no progress in " + folder;
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    Append(out, magic);
    Append(out, "version " + std::to_string(version) + "\n");
    Append(out, "files " + std::to_string(entries.size()) + "\n");
    for (const Entry& e : entries) {
        Append(out, e.name + " " + std::to_string(e.bytes.size()) + "\n");
        out.insert(out.end(), e.bytes.begin(), e.bytes.end());
        // Not counted in the length; Check uses it to notice a length that does not fit the bytes.
        out.push_back('\n');
    }
    char crc[32];
    std::snprintf(crc, sizeof crc, "crc32 %08x\n", unsigned(Crc32(out.data(), out.size())));
    Append(out, crc);
    return out;
}

std::optional<std::vector<Entry>> Check(const std::vector<uint8_t>& in, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::nullopt;
    };
    const std::string head(magic);
    if (in.size() < head.size() || !std::equal(head.begin(), head.end(), in.begin()))
        return fail("not a progress backup of this game");
    size_t at = head.size();
    std::string line;
    if (!Line(in, at, line) || line.rfind("version ", 0) != 0) return fail("the backup has no version");
    if (line != "version " + std::to_string(version))
        return fail("the backup is of another version of the game (" + line + ")");
    unsigned count = 0;
    if (!Line(in, at, line) || std::sscanf(line.c_str(), "files %u", &count) != 1 || count == 0 ||
        count > knownNames.size())
        return fail("the backup's list of files is damaged");
    std::vector<Entry> entries;
    std::set<std::string> seen;
    for (unsigned i = 0; i < count; ++i) {
        if (!Line(in, at, line)) return fail("the backup is cut short");
        const size_t space = line.rfind(' ');
        unsigned long long length = 0;
        if (space == std::string::npos || std::sscanf(line.c_str() + space + 1, "%llu", &length) != 1)
            return fail("the backup's list of files is damaged");
        Entry e{line.substr(0, space), {}};
        // The name becomes part of a path in Restore, so one outside the list, such as ../x, must
        // not get through.
        if (std::find(knownNames.begin(), knownNames.end(), e.name) == knownNames.end())
            return fail("the backup holds a file the game does not keep (" + e.name + ")");
        if (!seen.insert(e.name).second) return fail("the backup holds " + e.name + " twice");
        // The size limit comes first, which keeps length + 1 from wrapping. The 1 is the closing
        // newline: with 10 bytes left, a length of 10 is refused and 9 is the most, so in[at++]
        // below stays in range.
        if (length > maxFileBytes || length + 1 > in.size() - at) return fail("the backup is cut short");
        e.bytes.assign(in.begin() + long(at), in.begin() + long(at + length));
        at += length;
        if (in[at++] != '\n') return fail("the backup is damaged after " + e.name);
        entries.push_back(std::move(e));
    }
    // Taken before the CRC line is read, so the sum covers the same bytes as in Make.
    const size_t summed = at;
    unsigned crc = 0;
    if (!Line(in, at, line) || std::sscanf(line.c_str(), "crc32 %8x", &crc) != 1 || at != in.size())
        return fail("the backup is cut short or has bytes after its end");
    if (crc != Crc32(in.data(), summed)) return fail("the backup is damaged (its checksum does not match)");
    // A matching checksum shows only that the bytes are as they were packed, and Make does not
    // parse them, so each file is decoded as well.
    for (const Entry& e : entries) {
        std::string why;
        if (!Readable(e, why)) return fail("the backup's " + e.name + " is damaged (" + why + ")");
    }
    return entries;
}

bool Restore(const std::string& folder, const std::vector<uint8_t>& backup, std::string* error) {
    auto entries = Check(backup, error);
    if (!entries) return false;
    if (!Files::MakeDirectories(folder)) {
        if (error) *error = "cannot make " + folder;
        return false;
    }
    // The present progress is kept aside, as a damaged file is, then each
    // file of the backup replaces it.
    for (const Entry& e : *entries) {
        const std::string path = folder + "/" + e.name;
        // If the present file cannot be set aside, the restore stops before overwriting it; files
        // not in the backup stay as they are.
        if (Files::Exists(path) && !Files::SetAside(path, error)) return false;
        if (!Files::WriteAtomic(path, e.bytes, error)) return false;
    }
    return true;
}
}  // namespace ProgressBackup
