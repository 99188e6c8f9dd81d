// The solver's verbs as a shell starts them: argument errors are named with
// exit status 2, and scene names from levels.json reach neither a shell nor a
// path outside the solver's own scratch folder.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/TempDir.h"

namespace {

// A run's exit status and both output streams. The status stays -1 when the process did not exit
// normally, so it cannot match a status that a test expects.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// the same to the caller.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SolverVerbs : public ::testing::Test {
protected:
    std::filesystem::path dir = MakeTempDir("archery-e2e-verbs");
    // remove_all deletes symbolic links without following them, so the real assets linked by
    // AssetsWithScenes survive the clean-up.
    void TearDown() override { std::filesystem::remove_all(dir); }

    // `args` are the test's own, free of quotes; `env` is put before the binary.
    Outcome Run(const std::string& args, const std::string& env = "") {
        // `args` stays unquoted so that the shell splits it into words, while the binary and the
        // output paths are quoted whole. An `env` such as ARCHERY_ASSETS='...' becomes an
        // assignment that holds for this one command.
        const std::string command = env + " '" + std::string(ARCHERY_BINARY) + "' " + args + " >'" +
                                    (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code, so the code has to be unpacked
        // before it is compared with 1 or 2.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(dir / "out"), ReadText(dir / "err")};
    }

    // An asset folder like the game's whose levels.json holds these scene names.
    std::string AssetsWithScenes(const std::vector<std::string>& scenes) {
        // Call this once per test: the folder name is fixed, and create_symlink throws when a link
        // is already there.
        const std::filesystem::path assets = dir / "assets";
        std::filesystem::create_directories(assets);
        const std::filesystem::path real = std::filesystem::path(ARCHERY_SOURCE_DIR) / "assets";
        // levels.json must not be linked: the write below would follow the link and overwrite the
        // file in the source tree.
        for (const auto& entry : std::filesystem::directory_iterator(real))
            if (entry.path().filename() != "levels.json")
                std::filesystem::create_symlink(entry.path(), assets / entry.path().filename());
        nlohmann::json levels = nlohmann::json::array();
        for (const std::string& scene : scenes)
            levels.push_back({{"scene", scene}, {"number", 1}, {"arrows", 1}, {"minCenter", 1}, {"timeLimit", 1}});
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a solver starts. The returned text is meant for Run's `env`.
        std::ofstream(assets / "levels.json") << nlohmann::json{{"levels", levels}}.dump();
        return "ARCHERY_ASSETS='" + assets.string() + "'";
    }
};

TEST_F(SolverVerbs, ArgumentErrorsAreNamedWithStatusTwo) {
    // "4x" starts with a valid digit, so it catches a parser that stops at the first bad
    // character. The twenty nines exceed the largest 64-bit number, about 1.8e19.
    const struct {
        const char* args;
        const char* named;
    } cases[] = {
        {"levels --jobs abc", "--jobs takes a whole number"},
        {"levels --jobs 0", "--jobs takes a whole number"},
        {"levels --jobs 4x", "--jobs takes a whole number"},
        {"levels --jobs 99999999999999999999", "--jobs takes a whole number"},
        {"levels --jobs", "--jobs needs a value"},
        {"levels --out-dir", "--out-dir needs a value"},
        {"levels --fast", "unknown option \"--fast\""},
        {"solve", "usage: archery solve"},
        {"solve Level01 --bogus", "unexpected \"--bogus\""},
        {"solve Level01/../x", "is not a scene name"},
    };
    for (const auto& c : cases) {
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.status, 2) << c.args;
        EXPECT_NE(o.err.find(c.named), std::string::npos) << c.args << ": " << o.err;
        EXPECT_EQ(o.out, "") << c.args;
    }
}

TEST_F(SolverVerbs, SceneNamesFromTheLevelFileRunNoCommandAndRemoveNoFolder) {
    const std::filesystem::path victim = dir / "victim";
    std::filesystem::create_directories(victim);
    std::ofstream(victim / "keep.txt") << "mine";
    const std::filesystem::path planted = dir / "planted";
    // Pasted between single quotes, this name would close the first quote after x, run touch as a
    // command of its own, and pair its last quote with the closing one. The planted file would
    // then exist.
    const std::string injected = "x'; touch '" + planted.string() + "'; '";
    // From the solver's old scratch folder /tmp/archery-solve-PID-NAME, up to / and down to the victim.
    const std::string escaping = "x/../.." + victim.string();
    const std::string env = AssetsWithScenes({injected, escaping});

    const Outcome levels = Run("levels --jobs 2", env);
    // Bad names in the level file count as failed levels, status 1, not as argument errors, status
    // 2.
    EXPECT_EQ(levels.status, 1);
    std::istringstream lines(levels.out);
    int refused = 0;
    for (std::string line; std::getline(lines, line);) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        // The defaults are strict: a row without "won" counts as won and fails here, and one
        // without "reason" is not counted as refused.
        EXPECT_FALSE(j.value("won", true)) << line;
        refused += j.value("reason", "").find("not a scene name") != std::string::npos;
    }
    EXPECT_EQ(refused, 2) << levels.out;

    // The shell strips the quotes and joins both pieces, so the solver gets the same name as
    // `escaping`, this time as an argument.
    const Outcome solve = Run("solve 'x/../..'" + victim.string(), env);
    EXPECT_EQ(solve.status, 2);
    EXPECT_NE(solve.err.find("is not a scene name"), std::string::npos) << solve.err;

    EXPECT_FALSE(std::filesystem::exists(planted));
    EXPECT_EQ(ReadText(victim / "keep.txt"), "mine");
}

}  // namespace
