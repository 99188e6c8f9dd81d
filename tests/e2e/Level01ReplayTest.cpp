#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "arena/TargetController.h"
#include "content/Content.h"
#include "content/Persistent.h"
#include "core/platform/Application.h"
#include "core/Engine.h"
#include "core/objects/Scene.h"
#include "core/time/GameTime.h"
#include "core/ui/Ui.h"
#include "core/headless/Replay.h"
#include "data/DataManager.h"
#include "play/FinishStats.h"
#include "play/GameController.h"
#include "play/LevelController.h"
#include "play/Summary.h"
#include "tests/TempDir.h"
#include "tests/e2e/FreshLevel.h"

namespace {

// Level01 played from a replay of four drags on a fresh save, all full pulls
// on a slowly sinking board: the first aimed a little high lands in the
// second ring, the next two, aimed alike, hit the centre and reach the goal;
// the last drag comes after the level is won. One file is written by hand,
// the other was recorded from a real window under Xvfb driven by xdotool
// (tests/e2e/record-level01-window.sh); the window showed the same result.
class Level01Replay : public ::testing::TestWithParam<const char*> {
protected:
    std::filesystem::path dataDir = MakeTempDir("archery-e2e-level01");
    std::unique_ptr<Engine> engine;
    std::unique_ptr<ReplayPlayer> player;

    void SetUp() override {
        engine = StartInFreshData(dataDir, "Level01");
        ASSERT_NE(engine, nullptr);
        std::vector<ReplayEvent> events;
        std::string error;
        ASSERT_TRUE(ReplayFile::Load(std::string(ARCHERY_FIXTURES) + "/replays/" + GetParam(), &events, &error))
            << error;
        player = std::make_unique<ReplayPlayer>(std::move(events));
    }
    void TearDown() override {
        engine.reset();
        DataManager::ResetForTests();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }

    // Runs replayed frames until `seconds` of run time.
    void RunUntil(float seconds) {
        while (GameTime::realSinceStart() < seconds) {
            for (const PointerEvent& e : player->Due(GameTime::realSinceStart())) engine->PushPointer(e);
            engine->Frame(1.f / 64.f);
        }
    }
    static GameController& game() { return *GameController::instance; }
    static TargetController* target() {
        SceneObject* t = Scenes::activeScene()->Find("Target1");
        return t ? t->Find<TargetController>() : nullptr;
    }
    // The newest arrow head stuck in the target.
    static Transform* LastHead() {
        Transform* t = target()->transform();
        for (int i = t->childCount() - 1; i >= 0; --i)
            if (t->GetChild(i)->sceneObject()->name == "Head") return t->GetChild(i);
        return nullptr;
    }
};

TEST_P(Level01Replay, DragsShootIntoTheTargetScoreByRingAndWinTheLevel) {
    RunUntil(3.1f);
    ASSERT_TRUE(GameController::IsPlaying());
    ASSERT_NE(target(), nullptr);
    const int budget = game().arrowsRemaining();

    // The first arrow sticks in the board above the centre and pays its ring only.
    RunUntil(4.3f);
    Transform* head = LastHead();
    ASSERT_NE(head, nullptr);
    const float firstY = head->localPosition().y;
    EXPECT_GT(firstY, 0.18f);
    EXPECT_EQ(TargetController::RingGold(firstY), 8) << "head at " << firstY;
    EXPECT_EQ(game().centerShoot, 0);
    EXPECT_EQ(game().goldEarned, 8);

    // The second lands in the centre: one hit towards the goal, not yet the win.
    RunUntil(5.2f);
    head = LastHead();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(TargetController::RingGold(head->localPosition().y), 10) << "head at " << head->localPosition().y;
    EXPECT_EQ(game().arrowsRemaining(), budget - 2);  // two shot, the next one on the bow
    EXPECT_EQ(game().centerShoot, 1);
    EXPECT_EQ(game().goldEarned, 18);
    ASSERT_TRUE(GameController::IsPlaying());

    // The third, a centre hit again, reaches Level01's goal; the finished panel
    // opens and counts the gold up to the total, one step per frame.
    std::vector<int> shown;
    while (GameTime::realSinceStart() < 10.f) {
        for (const PointerEvent& e : player->Due(GameTime::realSinceStart())) engine->PushPointer(e);
        engine->Frame(1.f / 64.f);
        SceneObject* panel = game().gameFinishedPanel.get();
        if (!panel || !panel->isActiveInTree()) continue;
        FinishStats* stats = panel->FindInChildren<FinishStats>();
        ASSERT_NE(stats, nullptr);
        const int value = std::stoi("0" + stats->goldText->text);
        if (shown.empty() || shown.back() != value) shown.push_back(value);
    }
    ASSERT_TRUE(player->finished());  // the drag after the win was delivered
    ASSERT_EQ(game().state(), GameController::GState::FINISHED);
    EXPECT_EQ(game().arrowsRemaining(), budget - 3);  // the drag after the win shot nothing
    EXPECT_EQ(game().centerShoot, LevelController::instance->minCenter);
    const int stars = LevelController::instance->starsNumber;
    EXPECT_GE(stars, 1);
    EXPECT_GT(LevelController::instance->goldBonus, 0);
    const int gold = game().goldEarned;
    EXPECT_EQ(gold, 28 + LevelController::instance->goldBonus);
    const auto levels = DataManager::GetInstance().GetLevelDataList();
    ASSERT_GE(levels.size(), 2u);
    EXPECT_EQ(levels[0].levelStars, stars);
    EXPECT_TRUE(levels[1].levelUnlocked);
    EXPECT_EQ(DataManager::GetInstance().GetGoldStorage(), gold);

    // The headless summary line reports the same.
    const nlohmann::json summary = LevelSummary();
    EXPECT_EQ(summary.value("goldEarned", -1), gold);
    EXPECT_EQ(summary.value("centerShoot", -1), 2);
    EXPECT_EQ(summary.value("arrowsLeft", -1), budget - 3);

    ASSERT_GT(shown.size(), 3u);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown.back(), gold);
}

INSTANTIATE_TEST_SUITE_P(Replays, Level01Replay,
                         ::testing::Values("level01_centre_hits.jsonl", "level01_window_recording.jsonl"));

}  // namespace
