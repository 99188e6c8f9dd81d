#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "core/platform/Log.h"
#include "data/PlayOptions.h"
#include "solver/LevelSolver.h"
#include "tests/TempDir.h"

namespace {

using nlohmann::json;

class LevelSolverTest : public ::testing::Test {
protected:
    std::filesystem::path dataDir = MakeTempDir("archery-solver");
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override {
        Log::SetQuiet(false);
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
    // A board that stands still, no birds: every moment is as good as another.
    static json StillBoard(int arrows, int minCenter, json extraArena = json::object()) {
        json level = {{"scene", "Tiny"}, {"number", 1}, {"nextScene", "SelectLevel"}, {"nextNumber", 2},
                      {"arrows", arrows}, {"minCenter", minCenter}, {"timeLimit", 12}, {"background", 1},
                      {"arena", {{"bow", {{"x", -6.8}, {"y", -1}}},
                                 {"targets", json::array({{{"x", 2.0}, {"y", 0.0}, {"birds", json::array()}}})}}}};
        level["arena"].update(extraArena);
        return level;
    }
};

TEST_F(LevelSolverTest, ABoardStandingStillIsWonWithForgivingDragsThatWinForReal) {
    const solver::Solution sol = solver::SolveLevel(StillBoard(3, 2), (dataDir / "run").string());
    ASSERT_TRUE(sol.won) << sol.reason;
    ASSERT_EQ(sol.drags.size(), 2u);
    // Nothing moves, so only the aim can miss: a near board forgives the
    // whole neighbourhood, and the first moments are chosen.
    EXPECT_FLOAT_EQ(sol.worstShare, 1.f);
    EXPECT_LT(sol.drags[1].pressFrame, 60 * 5);
    EXPECT_EQ(sol.stars, 3);
    EXPECT_NEAR(sol.difficulty, 2.f / 3.f, 1e-4f);

    solver::RunSetup real;
    real.level = StillBoard(3, 2);
    real.drags = sol.drags;
    const solver::RunResult r = solver::RunShots(real, (dataDir / "check").string());
    EXPECT_EQ(r.state, "FINISHED");
    EXPECT_EQ(r.centreHits, 2);
    EXPECT_EQ(r.savedStars, 3);
    EXPECT_TRUE(r.nextUnlocked);
}

// The solver plays with every option at its default, whatever is in force
// around it: its left-half drags would pull nothing with the aim on the right.
TEST_F(LevelSolverTest, ItsRunsKeepTheDefaultOptions) {
    PlayOptions::ForRun(PlayOptions{.aimOnRight = true});
    solver::RunSetup real;
    real.level = StillBoard(3, 1);
    real.drags = {{195, 0.f}};
    const solver::RunResult r = solver::RunShots(real, (dataDir / "check").string());
    EXPECT_NE(r.shots.at(0).outcome, solver::Outcome::Unfired);
    PlayOptions::ForRun(std::nullopt);
}

TEST_F(LevelSolverTest, AGoalAboveTheArrowBudgetIsReportedWithoutASearch) {
    const solver::Solution sol = solver::SolveLevel(StillBoard(3, 4), (dataDir / "run").string());
    EXPECT_FALSE(sol.won);
    EXPECT_NE(sol.reason.find("above the budget"), std::string::npos) << sol.reason;
    EXPECT_TRUE(sol.drags.empty());
    EXPECT_EQ(sol.probeRuns, 0);
}

TEST_F(LevelSolverTest, ABoardWalledOffIsReportedAfterABoundedSearch) {
    // Stones from the road to above the view: no arrow gets through or over.
    json wall = json::array();
    for (float y : {-1.6f, 0.6f, 2.8f, 5.0f}) wall.push_back({{"x", 0.0}, {"y", y}});
    const solver::Solution sol = solver::SolveLevel(StillBoard(3, 1, {{"blockers", wall}}), (dataDir / "run").string());
    EXPECT_FALSE(sol.won);
    EXPECT_NE(sol.reason.find("found 0 drags"), std::string::npos) << sol.reason;
    EXPECT_TRUE(sol.drags.empty());
    EXPECT_LE(sol.probeRuns, 12);
}

}  // namespace
