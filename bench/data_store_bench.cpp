// The data store's operations against the same bytes moved with plain file
// calls and the same atomic-rename steps, in one run; prints each ratio
// (store time / plain time; the goal is at most 1.5).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/platform/Application.h"
#include "core/platform/Log.h"
#include "data/DataManager.h"

namespace {
// Set in main before the benchmarks run; PlainAtomicWrite opens it to sync the directory.
std::string folder;

// The whole file with stdio, in 4 KiB steps (one step for these files).
std::vector<uint8_t> PlainRead(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    size_t got = 0;
    for (;;) {
        // Makes room for a full step before reading. A 5000-byte file grows the buffer to 4096,
        // then 8192; got ends at 5000 and the last resize cuts the rest.
        bytes.resize(got + 4096);
        const size_t n = std::fread(bytes.data() + got, 1, 4096, f);
        got += n;
        // A short read marks the end, so a file of exactly 4096 bytes takes a second read that
        // returns 0.
        if (n < 4096) break;
    }
    std::fclose(f);
    bytes.resize(got);
    return bytes;
}

// The steps of an atomic replace, with nothing around them.
void PlainAtomicWrite(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The temporary file lies beside its target, hence on the same file system, which rename needs
    // to replace the target in one step.
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A short or failed write ends the run, since the time of partial work would spoil the ratio.
    if (::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
    ::fsync(fd);
    ::close(fd);
    ::rename(temp.c_str(), path.c_str());
    // Syncing the directory makes the rename itself durable; the earlier fsync covers only the
    // file's contents.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(dir);
    ::close(dir);
}

void StoreReadLevels(benchmark::State& state) {
    DataManager& data = DataManager::GetInstance();
    // DoNotOptimize keeps the compiler from dropping a read whose result is not used.
    for (auto _ : state) benchmark::DoNotOptimize(data.GetLevelDataList());
}
void PlainReadLevels(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(PlainRead(DataManager::levelsDataPath));
}
void StoreReadPowers(benchmark::State& state) {
    DataManager& data = DataManager::GetInstance();
    for (auto _ : state) benchmark::DoNotOptimize(data.GetPowersData());
}
void PlainReadPowers(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(PlainRead(DataManager::powersDataPath));
}
void StoreLevelProgress(benchmark::State& state) {
    DataManager& data = DataManager::GetInstance();
    for (auto _ : state) benchmark::DoNotOptimize(data.SetLevelUnlockProgress(3, 4, 2));
}
void PlainLevelProgress(benchmark::State& state) {
    // Reads the file again in each iteration, so the plain side is charged for a read as well as a
    // write.
    for (auto _ : state) PlainAtomicWrite(DataManager::levelsDataPath, PlainRead(DataManager::levelsDataPath));
}
void StoreSelectBow(benchmark::State& state) {
    DataManager& data = DataManager::GetInstance();
    int id = 1;
    // Steps the id through 1 to 15 and round again (1 gives 2, 15 gives 1), so no call selects the
    // same bow as the call before.
    for (auto _ : state) data.SetBowSelectedID(id = id % 15 + 1);
}
void PlainSelectBow(benchmark::State& state) {
    for (auto _ : state) PlainAtomicWrite(DataManager::bowsDataPath, PlainRead(DataManager::bowsDataPath));
}
void StoreSavePowers(benchmark::State& state) {
    DataManager& data = DataManager::GetInstance();
    // Read once outside the loop, so that only the save is timed; PlainSavePowers does the same
    // with its bytes.
    const PowersData powers = data.GetPowersData();
    for (auto _ : state) data.SavePowersData(powers);
}
void PlainSavePowers(benchmark::State& state) {
    const std::vector<uint8_t> bytes = PlainRead(DataManager::powersDataPath);
    for (auto _ : state) PlainAtomicWrite(DataManager::powersDataPath, bytes);
}

// Keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median stands for the benchmark, otherwise its only run.
        for (const Run& r : runs) {
            // The bare function name, without suffixes such as the repetition count, so that it
            // matches the names in main's pairs.
            const std::string name = r.run_name.function_name;
            // A median replaces whatever is stored, other aggregates such as the mean are passed
            // over, and a single run counts only while its name has no time yet.
            if (r.run_type == Run::RT_Aggregate ? r.aggregate_name == "median" : !times.count(name))
                times[name] = r.GetAdjustedRealTime();
        }
        // Passes the runs on, so the usual console table is still printed.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};
}  // namespace

// Benchmarks run in the order registered by default, so each store operation is followed by its
// plain counterpart under similar disk conditions.
BENCHMARK(StoreReadLevels);
BENCHMARK(PlainReadLevels);
BENCHMARK(StoreReadPowers);
BENCHMARK(PlainReadPowers);
BENCHMARK(StoreLevelProgress);
BENCHMARK(PlainLevelProgress);
BENCHMARK(StoreSelectBow);
BENCHMARK(PlainSelectBow);
BENCHMARK(StoreSavePowers);
BENCHMARK(PlainSavePowers);

int main(int argc, char** argv) {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/archery-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    folder = pattern;
    // Must come before the first GetInstance, so that the store works in the temporary folder.
    Application::SetDataFolder(folder);
    Log::SetQuiet(true);
    // Sets the store up before timing starts. The plain benchmarks read its files too, even when a
    // filter runs them alone.
    DataManager::GetInstance();

    // fsync times vary a lot from call to call: medians of five runs by default.
    std::vector<char*> args(argv, argv + argc);
    // Named strings, because args keeps pointers into them until Initialize has read them.
    std::string repetitions = "--benchmark_repetitions=5", aggregates = "--benchmark_report_aggregates_only=true";
    bool given = false;
    // A repetition count given on the command line takes the place of both defaults, so single
    // runs may then be reported too.
    for (int i = 1; i < argc; ++i) given |= std::string(argv[i]).starts_with("--benchmark_repetitions");
    if (!given) {
        args.push_back(repetitions.data());
        args.push_back(aggregates.data());
    }
    int count = int(args.size());
    // Initialize removes the flags it recognises from args and lowers count to match.
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* pairs[][2] = {{"StoreReadLevels", "PlainReadLevels"},
                              {"StoreReadPowers", "PlainReadPowers"},
                              {"StoreLevelProgress", "PlainLevelProgress"},
                              {"StoreSelectBow", "PlainSelectBow"},
                              {"StoreSavePowers", "PlainSavePowers"}};
    std::printf("\nstore / plain (goal <= 1.5)\n");
    for (const auto& p : pairs) {
        const auto s = reporter.times.find(p[0]);
        const auto b = reporter.times.find(p[1]);
        // A filter can leave out either half of a pair, so a ratio needs both times and a plain
        // time above zero. A store time of 1.2 against 1.0 prints 1.20.
        if (s != reporter.times.end() && b != reporter.times.end() && b->second > 0)
            std::printf("  %-20s %6.2f\n", p[0], s->second / b->second);
    }
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
