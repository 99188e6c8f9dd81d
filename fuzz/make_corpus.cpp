// Writes the five data files as a first run makes them, as seeds for the
// fuzzer: make_corpus DIR.

#include <cstdio>
#include <string>
#include <vector>

#include "data/RecordCodec.h"

namespace {
bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so the file is closed even after a short write. Its result matters
    // because buffered bytes may only reach the disk, or fail to, at that point.
    return std::fclose(f) == 0 && ok;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_corpus DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<LevelData> levels;
    // Fifty levels without stars, of which only the first is unlocked.
    for (int n = 1; n <= 50; ++n) levels.emplace_back(n, 0, n == 1);
    std::vector<BowSavedData> bows;
    // The first of the fifteen bows is both selected and bought.
    for (int n = 1; n <= 15; ++n) bows.emplace_back(n, n == 1, n == 1);
    // A fixed date makes each run write the same seeds.
    const DateTime start = DateTime::FromParts(2025, 1, 1, 9, 30, 0);
    // The chain stops at the first failed write, leaving the later files unwritten.
    const bool ok = Write(dir + "/LevelsData.dat", RecordCodec::EncodeLevels(levels)) &&
                    Write(dir + "/BowsData.dat", RecordCodec::EncodeBows(bows)) &&
                    Write(dir + "/PowersData.dat", RecordCodec::EncodePowers(PowersData(10, 10, 10, 10, 10))) &&
                    Write(dir + "/DailyAdGoldData.dat", RecordCodec::EncodeDailyAdGold(DailyAdGoldData(start))) &&
                    Write(dir + "/DailyChestData.dat", RecordCodec::EncodeDailyChest(DailyChestData(start.AddDays(1))));
    if (!ok) std::perror(dir.c_str());
    return ok ? 0 : 1;
}
