#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Content.h"
#include "content/Persistent.h"
#include "core/Engine.h"
#include "core/headless/Replay.h"
#include "core/platform/Application.h"
#include "core/platform/Log.h"
#include "core/time/GameTime.h"
#include "data/DataManager.h"
#include "play/GameController.h"
#include "play/LevelController.h"
#include "solver/LevelSolver.h"
#include "tests/TempDir.h"

namespace {

// Every level's stored winning replay, written by `archery solve`, played on
// a fresh save the way `archery --headless --replay` plays it (1920x1080,
// frames of 1/60 s). Each run stops as soon as the level is won.
struct LevelCase {
    std::string scene;
    int stars = 0;
};

std::vector<LevelCase> Cases() {
    std::vector<LevelCase> out;
    std::ifstream in(std::string(ARCHERY_FIXTURES) + "/replays/levels/difficulty.jsonl");
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        const nlohmann::json row = nlohmann::json::parse(line);
        out.push_back({row.at("scene").get<std::string>(), row.value("stars", 0)});
    }
    return out;
}

std::string FileOf(std::string scene) {
    for (char& c : scene) c = char(std::tolower(static_cast<unsigned char>(c)));
    return std::string(ARCHERY_FIXTURES) + "/replays/levels/" + scene + ".jsonl";
}

class LevelReplay : public ::testing::TestWithParam<LevelCase> {
protected:
    std::filesystem::path dataDir = MakeTempDir("archery-level-replay");

    void SetUp() override {
        Application::SetDataFolder(dataDir.string());
        Application::SetPlatform(Platform::Other);
        DataManager::ResetForTests();
        Log::SetQuiet(true);
    }
    void TearDown() override {
        DataManager::ResetForTests();
        Log::SetQuiet(false);
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
};

TEST_P(LevelReplay, WinsWithItsStarsAndUnlocksTheNextLevel) {
    const LevelCase& c = GetParam();
    std::vector<ReplayEvent> events;
    std::string error;
    ASSERT_TRUE(ReplayFile::Load(FileOf(c.scene), &events, &error)) << error;
    ReplayPlayer player(std::move(events));

    Engine engine;
    engine.SetScreenSize(1920, 1080);
    RegisterContent();
    ASSERT_TRUE(engine.LoadFirstScene(c.scene));
    EnsurePersistentObjects();
    const float dt = 1.f / 60.f;
    const int limit = LevelController::instance->timeLimit;
    for (long frame = 0; frame < long((limit + 4) * 60); ++frame) {
        for (const PointerEvent& e : player.Due(GameTime::realSinceStart() + dt)) engine.PushPointer(e);
        engine.Frame(dt);
        const GameController::GState s = GameController::instance->state();
        if (s == GameController::GState::FINISHED || s == GameController::GState::OVER) break;
    }
    ASSERT_EQ(GameController::instance->state(), GameController::GState::FINISHED) << c.scene;
    LevelController& level = *LevelController::instance;
    EXPECT_EQ(level.starsNumber, c.stars);

    const auto saved = DataManager::GetInstance().GetLevelDataList();
    const int n = level.currentLevelUnlocked;
    ASSERT_GE(n, 1);
    ASSERT_LE(size_t(n), saved.size());
    EXPECT_EQ(saved[size_t(n - 1)].levelStars, c.stars);
    if (level.nextLevelUnlocked > 0) {
        ASSERT_LE(size_t(level.nextLevelUnlocked), saved.size());
        EXPECT_TRUE(saved[size_t(level.nextLevelUnlocked - 1)].levelUnlocked);
    }
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelReplay, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LevelCase>& info) { return info.param.scene; });

// The level list itself: fifty scenes in order, each leading to the next
// and the last back to level select, each stage in its own world, and no two
// arenas alike.
TEST(LevelList, FiftyLevelsInFiveWorldsEachLeadingToTheNext) {
    std::ifstream in(std::string(ARCHERY_SOURCE_DIR) + "/assets/levels.json");
    const nlohmann::json doc = nlohmann::json::parse(in);
    const nlohmann::json& levels = doc.at("levels");
    ASSERT_EQ(levels.size(), 50u);
    std::vector<std::string> arenas;
    for (size_t i = 0; i < levels.size(); ++i) {
        const nlohmann::json& l = levels[i];
        char name[32];
        std::snprintf(name, sizeof name, "Level%02zu", i + 1);
        EXPECT_EQ(l.at("scene"), name);
        EXPECT_EQ(l.at("number"), int(i + 1));
        EXPECT_EQ(l.at("background"), int(i / 10 + 1)) << name;
        if (i + 1 < levels.size()) {
            char next[32];
            std::snprintf(next, sizeof next, "Level%02zu", i + 2);
            EXPECT_EQ(l.at("nextScene"), next);
            EXPECT_EQ(l.at("nextNumber"), int(i + 2));
        } else {
            EXPECT_EQ(l.at("nextScene"), "SelectLevel");
        }
        const std::string arena = l.at("arena").dump();
        EXPECT_EQ(std::count(arenas.begin(), arenas.end(), arena), 0) << name << " repeats an earlier layout";
        arenas.push_back(arena);
    }
}

// The hints that "Show me how" draws, written by the same solver run as the
// replays: one for every level, in order, its drag the first of the level's
// replay (the press at the same moment) and its shot in the centre.
TEST(LevelHints, EveryLevelHasTheFirstShotOfItsReplayAsItsHint) {
    std::ifstream in(std::string(ARCHERY_SOURCE_DIR) + "/assets/hints.json");
    const nlohmann::json doc = nlohmann::json::parse(in);
    const nlohmann::json& hints = doc.at("hints");
    const std::vector<LevelCase> levels = Cases();
    ASSERT_EQ(hints.size(), levels.size());
    for (size_t i = 0; i < hints.size(); ++i) {
        const nlohmann::json& h = hints[i];
        const std::string scene = levels[i].scene;
        EXPECT_EQ(h.at("scene"), scene);
        EXPECT_TRUE(h.at("centre").get<bool>()) << scene;
        EXPECT_GE(h.at("arc").size(), 2u) << scene;
        std::vector<ReplayEvent> events;
        std::string error;
        ASSERT_TRUE(ReplayFile::Load(FileOf(scene), &events, &error)) << error;
        ASSERT_GE(events.size(), 3u) << scene;
        // Replay events fall half a frame into the frame that delivers them.
        EXPECT_NEAR(h.at("pressAt").get<double>(), events[0].t - 0.5 / 60.0, 1e-3) << scene;
        EXPECT_NEAR(h.at("releaseAt").get<double>(), events[2].t - 0.5 / 60.0, 1e-3) << scene;
        EXPECT_LT(h.at("pull")[0].get<double>(), h.at("press")[0].get<double>()) << scene;
    }
}

// The table the solver wrote next to the replays: every level won with the
// margin and fair for a person (a 2-pixel player keeps at least 15 % of the
// arrows), the stages rising in even steps and no level a wall before an
// easier one.
TEST(DifficultyTable, EveryLevelIsFairAndTheStagesRiseSmoothly) {
    constexpr double kFairest = 0.85;     // the most of the budget a steady player may expect to spend
    constexpr double kStepMin = 0.05, kStepMax = 0.2;  // between stage means
    constexpr double kDropMax = 0.2;      // a level above the next one in its stage
    std::ifstream in(std::string(ARCHERY_FIXTURES) + "/replays/levels/difficulty.jsonl");
    std::vector<std::vector<double>> stages(5);
    int rows = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        const nlohmann::json row = nlohmann::json::parse(line);
        const std::string scene = row.at("scene");
        EXPECT_TRUE(row.at("won").get<bool>()) << scene;
        EXPECT_GE(row.at("worstShare").get<double>(), solver::kMinShare - 1e-6) << scene;
        EXPECT_LE(row.at("seconds").get<double>(), 3.0 + row.at("timeLimit").get<double>() * (1.0 - solver::kSpareTime))
            << scene;
        const double difficulty = row.at("difficulty").get<double>();
        EXPECT_LE(difficulty, kFairest) << scene;
        const double threeStars = row.at("threeStarShare").get<double>();
        EXPECT_GE(threeStars, 0.0) << scene;
        EXPECT_LE(threeStars, 1.0) << scene;
        ASSERT_LT(rows / 10, 5) << "more than fifty rows";
        stages[size_t(rows / 10)].push_back(difficulty);
        ++rows;
    }
    ASSERT_EQ(rows, 50);
    std::vector<double> means;
    for (size_t stage = 0; stage < stages.size(); ++stage) {
        const std::vector<double>& d = stages[stage];
        for (size_t i = 0; i + 1 < d.size(); ++i)
            EXPECT_LE(d[i] - d[i + 1], kDropMax) << "stage " << stage + 1 << ", level " << stage * 10 + i + 1;
        double sum = 0.0;
        for (double v : d) sum += v;
        means.push_back(sum / double(d.size()));
    }
    for (size_t stage = 1; stage < means.size(); ++stage) {
        EXPECT_GE(means[stage] - means[stage - 1], kStepMin) << "stage " << stage + 1;
        EXPECT_LE(means[stage] - means[stage - 1], kStepMax) << "stage " << stage + 1;
    }
}

}  // namespace
