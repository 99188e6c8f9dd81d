// What the solver accepts as a win a person can repeat: every winning drag
// keeps the 0.4 margin, and the win leaves a fifth of the time limit unused.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "core/platform/Log.h"
#include "solver/LevelSolver.h"
#include "tests/TempDir.h"

namespace {

using nlohmann::json;

class SolverAcceptance : public ::testing::Test {
protected:
    std::filesystem::path dataDir = MakeTempDir("archery-solver-accept");
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override {
        Log::SetQuiet(false);
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
    static json Level(int arrows, int minCenter, int timeLimit, json target) {
        return {{"scene", "Tiny"}, {"number", 1}, {"nextScene", "SelectLevel"}, {"nextNumber", 2},
                {"arrows", arrows}, {"minCenter", minCenter}, {"timeLimit", timeLimit}, {"background", 1},
                {"arena", {{"bow", {{"x", -6.8}, {"y", -1}}}, {"targets", json::array({target})}}}};
    }
    solver::Solution Solve(const json& level) { return solver::SolveLevel(level, (dataDir / "run").string()); }
};

// A board that swings fast and far: the slower the swing, the more of each
// drag's neighbourhood still hits. 36 % is refused, 40 % is enough.
TEST_F(SolverAcceptance, EveryWinningDragKeepsTheMarginOnItsNeighbourhood) {
    const struct {
        double period;
        bool won;
    } cases[] = {{3.0, false}, {4.0, true}};
    for (const auto& c : cases) {
        const json swinging = {{"x", 7.0}, {"y", 0.0}, {"scale", 0.4},
                               {"move", {{"dy", 2.5}, {"period", c.period}, {"shape", "linear"}}}};
        const solver::Solution sol = Solve(Level(6, 1, 30, swinging));
        EXPECT_EQ(sol.won, c.won) << c.period << ": " << sol.reason;
        if (c.won) {
            EXPECT_GE(sol.worstShare, solver::kMinShare) << c.period;
            EXPECT_LT(sol.worstShare, 0.44f) << c.period << ": the case no longer sits at the margin";
        } else {
            EXPECT_NE(sol.reason.find("no win keeps the margin"), std::string::npos) << c.period << ": " << sol.reason;
        }
    }
}

// Drags come a slot (0.3 s) apart: five wins need five slots. In 3 s of
// limit, keeping a fifth unused leaves room for four; in 4 s for seven.
TEST_F(SolverAcceptance, AWinLeavesAFifthOfTheTimeLimitUnused) {
    const json still = {{"x", 2.0}, {"y", 0.0}};
    const solver::Solution tight = Solve(Level(6, 5, 3, still));
    EXPECT_FALSE(tight.won);
    EXPECT_NE(tight.reason.find("found 4 drags"), std::string::npos) << tight.reason;
    const solver::Solution roomy = Solve(Level(6, 5, 4, still));
    ASSERT_TRUE(roomy.won) << roomy.reason;
    // Three seconds of countdown, then at most four fifths of the limit.
    EXPECT_LE(roomy.seconds, 3.f + 4.f * (1.f - solver::kSpareTime));
    for (const solver::Drag& d : roomy.drags) EXPECT_LE(d.pressFrame, int((3.f + 4.f * 0.8f) * 60.f));
}

}  // namespace
