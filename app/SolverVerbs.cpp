/*
 * Carries out two verbs: one solves a single level, the other solves the whole list by running the
 * first in child processes. RunSolveVerb finds the level, runs the solver, writes the replay and
 * hint files asked for and prints one JSON line. RunLevelsVerb starts a process per level from a
 * pool of threads, gathers those lines in list order, and prints them with a table and, if asked,
 * one merged hints file. The link between the two is that single stdout line, the hint file and
 * the exit code, where 0 means won.
 */
#include "app/SolverVerbs.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/LevelScene.h"
#include "core/platform/Log.h"
#include "solver/LevelSolver.h"

namespace {

constexpr const char* kSolveUsage = "archery solve LevelNN [--out FILE] [--hint FILE]";

// Only builds the path and creates nothing. The process id keeps apart the folders of solvers that
// run at the same time, as the children of RunLevelsVerb do.
std::string ScratchFolder(const std::string& scene) {
    return (std::filesystem::temp_directory_path() /
            ("archery-solve-" + std::to_string(::getpid()) + "-" + scene))
        .string();
}

bool WriteReplay(const std::string& path, const std::vector<solver::Drag>& drags, std::string* error) {
    std::ofstream out(path, std::ios::trunc);
    for (const ReplayEvent& e : solver::ReplayOf(drags)) out << ReplayFile::Format(e) << "\n";
    // Flushed before the test, because a full disk may show only when the buffer is written out. A
    // file that could not be opened is caught by the same test, since the stream stays failed.
    out.flush();
    if (!out) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

// The hints of the levels in order, one a line; a level not won has none.
template <class HintFile>
bool WriteHints(const std::string& path, const std::vector<std::string>& scenes, const HintFile& hintFile,
                std::string* error) {
    // Collected before writing, because the last row must have no comma after it: of three rows
    // the first two get one. Only the first line of each hint file is read, and a level without a
    // file adds no row.
    std::vector<std::string> rows;
    for (const std::string& scene : scenes) {
        std::ifstream in(hintFile(scene));
        std::string line;
        if (std::getline(in, line) && !line.empty()) rows.push_back(line);
    }
    std::ofstream out(path, std::ios::trunc);
    out << "{\n  \"hints\": [\n";
    for (size_t i = 0; i < rows.size(); ++i) out << "    " << rows[i] << (i + 1 < rows.size() ? ",\n" : "\n");
    out << "  ]\n}\n";
    if (!out.flush()) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

// The table for a person, on stderr so that stdout stays the fixture's lines:
// each level's figures, then each stage's mean difficulty.
void PrintTable(const std::vector<std::string>& lines) {
    std::fprintf(stderr, "%-8s %6s %4s %6s %6s %10s %6s %5s\n", "level", "arrows", "goal", "time", "centre", "difficulty",
                 "3star", "stars");
    std::vector<double> stageSum;
    std::vector<int> stageCount;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The false turns exceptions off: a line that is not JSON gives a discarded value, which
        // is no object and is skipped below.
        const nlohmann::json row = nlohmann::json::parse(lines[i], nullptr, false);
        if (!row.is_object()) continue;
        const std::string scene = row.value("scene", "?");
        if (!row.value("won", false)) {
            std::fprintf(stderr, "%-8s not won: %s\n", scene.c_str(), row.value("reason", "").c_str());
            continue;
        }
        const double d = row.value("difficulty", 0.0);
        std::fprintf(stderr, "%-8s %6d %4d %6d %6.3f %10.3f %6.3f %5d\n", scene.c_str(), row.value("arrows", 0),
                     row.value("minCenter", 0), row.value("timeLimit", 0), row.value("centreShare", 0.0), d,
                     row.value("threeStarShare", 0.0), row.value("stars", 0));
        // A stage is ten places in the list: i from 0 to 9 is stage 0, and 23 is stage 2. Since i
        // counts lost levels too, a loss does not push later levels into another stage; it is only
        // left out of the mean.
        const size_t stage = i / 10;
        if (stageSum.size() <= stage) {
            stageSum.resize(stage + 1, 0.0);
            stageCount.resize(stage + 1, 0);
        }
        stageSum[stage] += d;
        ++stageCount[stage];
    }
    std::fprintf(stderr, "stage means:");
    // A stage without a win that lies before one with a win has a count of 0 and prints 0.000 in
    // place of a division by zero.
    for (size_t s = 0; s < stageSum.size(); ++s)
        std::fprintf(stderr, " %.3f", stageCount[s] ? stageSum[s] / stageCount[s] : 0.0);
    std::fprintf(stderr, "\n");
}

}  // namespace

int RunSolveVerb(int argc, char** argv) {
    std::string scene, outPath, hintPath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that comes last has no value and falls through to the error, as do an unknown
        // option and a second level name.
        if (a == "--out" && i + 1 < argc) outPath = argv[++i];
        else if (a == "--hint" && i + 1 < argc) hintPath = argv[++i];
        else if (scene.empty() && !a.empty() && a[0] != '-') scene = a;
        else {
            std::fprintf(stderr, "archery solve: unexpected \"%s\"\nusage: %s\n", a.c_str(), kSolveUsage);
            return 2;
        }
    }
    if (scene.empty()) {
        std::fprintf(stderr, "usage: %s\n", kSolveUsage);
        return 2;
    }
    Log::SetQuiet(true);
    const std::vector<nlohmann::json> levels = ReadLevelList();
    const auto it = std::find_if(levels.begin(), levels.end(),
                                 [&](const nlohmann::json& l) { return l.value("scene", "") == scene; });
    if (it == levels.end()) {
        std::fprintf(stderr, "archery solve: no level named \"%s\"\n", scene.c_str());
        return 2;
    }
    const std::string scratch = ScratchFolder(scene);
    const solver::Solution sol = solver::SolveLevel(*it, scratch);
    // A null value means that there is no hint to write, either because the level was not won or
    // because no path was given. The hint search uses the scratch folder as well, so the folder
    // can go only after this.
    const nlohmann::json hint = sol.won && !hintPath.empty() ? solver::FirstShotHint(scene, *it, sol, scratch) : nullptr;
    std::error_code ignored;
    // With an error code passed in, a folder that cannot be removed neither throws nor changes the
    // result.
    std::filesystem::remove_all(scratch, ignored);
    if (!hint.is_null()) {
        std::ofstream out(hintPath, std::ios::trunc);
        // dump() without an indent keeps the hint on one line, which WriteHints relies on.
        out << hint.dump() << "\n";
        if (!out.flush()) {
            std::fprintf(stderr, "archery solve: cannot write %s\n", hintPath.c_str());
            return 1;
        }
    }

    nlohmann::json line = sol.Figures(scene);
    if (sol.won && !outPath.empty()) {
        std::string error;
        if (!WriteReplay(outPath, sol.drags, &error)) {
            std::fprintf(stderr, "archery solve: %s\n", error.c_str());
            return 1;
        }
        // Added only after the replay is written, so the printed line does not name a file that
        // failed.
        line["out"] = outPath;
    }
    // RunLevelsVerb reads this from a pipe as the row of the level, so messages go to stderr
    // instead. A level that was not won prints its line too.
    std::printf("%s\n", line.dump().c_str());
    if (!sol.won) std::fprintf(stderr, "archery solve: %s: %s\n", scene.c_str(), sol.reason.c_str());
    return sol.won ? 0 : 1;
}

int RunLevelsVerb(int argc, char** argv, const char* self) {
    // hardware_concurrency may return 0 when the number is not known, and max turns that into 1.
    // In the same way, a --jobs value that atoi reads as 0 or less becomes 1.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    std::string outDir, hintsPath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--jobs" && i + 1 < argc) jobs = unsigned(std::max(1, std::atoi(argv[++i])));
        else if (a == "--out-dir" && i + 1 < argc) outDir = argv[++i];
        else if (a == "--hints" && i + 1 < argc) hintsPath = argv[++i];
        else {
            std::fprintf(stderr, "usage: archery levels [--jobs N] [--out-dir DIR] [--hints FILE]\n");
            return 2;
        }
    }
    // Each level's hint in a scratch file first, then all of them in one.
    const std::string hintDir = ScratchFolder("hints");
    if (!hintsPath.empty()) std::filesystem::create_directories(hintDir);
    auto hintFile = [&](const std::string& scene) { return (std::filesystem::path(hintDir) / (scene + ".json")).string(); };
    Log::SetQuiet(true);
    // Run the very binary that was started, whatever PATH holds.
    std::string binary = self;
    std::error_code ec;
    // The link exists on Linux; where it cannot be read, ec is set and the path passed in self is
    // kept.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) binary = exe.string();
    std::vector<std::string> scenes;
    for (const nlohmann::json& l : ReadLevelList()) scenes.push_back(l.value("scene", ""));
    if (!outDir.empty()) std::filesystem::create_directories(outDir);

    // One process per level, so the levels share the cores.
    std::vector<std::string> lines(scenes.size());
    // Starts at 1, so that a level whose process could not be started counts as a failure.
    std::vector<int> codes(scenes.size(), 1);
    size_t next = 0;
    std::mutex lock;
    auto worker = [&] {
        for (;;) {
            size_t i;
            {
                // The lock guards only the handing out of indices. Each index goes to one worker,
                // which writes just lines[i] and codes[i], so these need no lock; they are read
                // after the threads have been joined.
                std::lock_guard<std::mutex> guard(lock);
                if (next >= scenes.size()) return;
                i = next++;
            }
            std::string command = "'" + binary + "' solve '" + scenes[i] + "'";
            if (!outDir.empty()) {
                std::string file = scenes[i];
                // "Level07" gives "level07.jsonl". The parameter is an unsigned char because
                // tolower is undefined for negative values other than EOF.
                std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
                command += " --out '" + (std::filesystem::path(outDir) / (file + ".jsonl")).string() + "'";
            }
            if (!hintsPath.empty()) command += " --hint '" + hintFile(scenes[i]) + "'";
            // Messages from children running side by side would mix on stderr; PrintTable takes
            // the reason for a loss from the JSON line.
            command += " 2>/dev/null";
            std::FILE* pipe = ::popen(command.c_str(), "r");
            std::string text;
            if (pipe) {
                char buffer[4096];
                while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
                const int status = ::pclose(pipe);
                // A child ended by a signal has no exit code of its own and counts as 1.
                codes[i] = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
            }
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            // A process that printed nothing still gets a valid row, so the output keeps one entry
            // per level and the table can show the failure.
            lines[i] = text.empty() ? nlohmann::json{{"scene", scenes[i]}, {"won", false}, {"reason", "the solver failed"}}.dump()
                                    : text;
        }
    };
    std::vector<std::thread> pool;
    // Starts no more threads than there are levels: 8 jobs and 3 levels make 3 threads, and an
    // empty list makes none.
    for (unsigned j = 0; j < std::min<size_t>(jobs, scenes.size()); ++j) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();
    int failures = 0;
    for (size_t i = 0; i < scenes.size(); ++i) {
        std::printf("%s\n", lines[i].c_str());
        // A level that was not won counts here as well, since its child exits with 1.
        failures += codes[i] != 0;
    }
    // Flushed so that the rows come before the table when stdout and stderr go to the same place.
    std::fflush(stdout);
    PrintTable(lines);
    if (!hintsPath.empty()) {
        std::string error;
        if (!WriteHints(hintsPath, scenes, hintFile, &error)) {
            std::fprintf(stderr, "archery levels: %s\n", error.c_str());
            ++failures;
        }
        std::error_code ignored;
        std::filesystem::remove_all(hintDir, ignored);
    }
    return failures == 0 ? 0 : 1;
}
