// Level01 sent to the background (or covered) and brought back: in play it
// pauses itself and waits for the player; in the countdown it simply waits;
// nothing on disk is lost or changed by the trip.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Content.h"
#include "content/Persistent.h"
#include "core/Engine.h"
#include "core/headless/Replay.h"
#include "core/objects/Scene.h"
#include "core/platform/Application.h"
#include "core/time/GameTime.h"
#include "core/ui/Ui.h"
#include "data/DataManager.h"
#include "play/GameController.h"
#include "play/Summary.h"
#include "tests/TempDir.h"
#include "tests/e2e/FreshLevel.h"

namespace {
namespace fs = std::filesystem;
using State = GameController::GState;

// The saved files that hold no clock reading.
const char* const kStableFiles[] = {"LevelsData.dat", "BowsData.dat", "PowersData.dat", "prefs.json"};

std::map<std::string, std::string> ReadFiles(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const char* name : kStableFiles) {
        std::ifstream in(dir / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        files[name] = text.str();
    }
    return files;
}

class Level01Away : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60.f;  // as the headless binary steps
    fs::path dataDir = MakeTempDir("archery-e2e-away");
    std::unique_ptr<Engine> engine;

    void SetUp() override { StartLevel01(); }
    void TearDown() override {
        engine.reset();
        DataManager::ResetForTests();
        UiSystem::Reset();
        std::error_code ignored;
        fs::remove_all(dataDir, ignored);
    }
    void StartLevel01() {
        engine.reset();
        UiSystem::Reset();
        engine = StartInFreshData(dataDir, "Level01");
        ASSERT_NE(engine, nullptr);
    }
    // Frames until `seconds` of run time, replaying `player` when given.
    void RunUntil(float seconds, ReplayPlayer* player = nullptr) {
        while (GameTime::realSinceStart() + kDt / 2 < seconds) Step(player);
    }
    void Step(ReplayPlayer* player = nullptr) {
        if (player) {
            std::vector<AppEvent> app;
            for (const PointerEvent& e : player->Due(GameTime::realSinceStart() + kDt, &app)) engine->PushPointer(e);
            for (AppEvent a : app) engine->PushAppEvent(a);
        }
        engine->Frame(kDt);
    }
    void Press(Vector2 at) {
        engine->PushPointer({PointerEvent::Type::Down, PointerDevice::Mouse, at});
        engine->PushPointer({PointerEvent::Type::Up, PointerDevice::Mouse, at});
        Step();
    }
    static const UiElement* Visible(const std::string& name) {
        static std::vector<UiElement> shown;
        shown = UiSystem::VisibleElements();
        for (const UiElement& e : shown)
            if (e.name == name) return &e;
        return nullptr;
    }
    static Vector2 Centre(const UiElement& e) {
        return {e.rect.x + e.rect.width / 2, e.rect.y + e.rect.height / 2};
    }
    static ReplayPlayer Replay(const char* file) {
        std::vector<ReplayEvent> events;
        std::string error;
        EXPECT_TRUE(ReplayFile::Load(std::string(ARCHERY_FIXTURES) + "/replays/" + file, &events, &error)) << error;
        return ReplayPlayer(std::move(events));
    }
    static GameController& game() { return *GameController::instance; }
    static nlohmann::json Summary() {
        nlohmann::json s = LevelSummary();
        s["time"] = GameTime::sinceStart();
        return s;
    }
};

// The second file is the first with a background line at 4.5 s, a foreground
// line at 6.5 s, a press on the pause panel's resume button at 7.0 s and the
// later drags moved by the 2.55 s that game time stood still.
TEST_F(Level01Away, ATripAwayAndAResumeGiveTheSameGameAsPlayingStraightThrough) {
    ReplayPlayer straight = Replay("level01_centre_hits.jsonl");
    RunUntil(10.f, &straight);
    ASSERT_EQ(game().state(), State::FINISHED);
    const nlohmann::json expected = Summary();
    const auto expectedFiles = ReadFiles(dataDir);

    StartLevel01();
    ReplayPlayer away = Replay("level01_background.jsonl");
    RunUntil(4.5f, &away);
    const float left = GameTime::sinceStart();
    const auto filesWhenLeaving = ReadFiles(dataDir);
    RunUntil(6.9f, &away);
    EXPECT_FLOAT_EQ(GameTime::sinceStart(), left);
    EXPECT_EQ(game().state(), State::PAUSED);  // it stays paused after coming back
    const UiElement* resume = Visible("ResumeGame");
    ASSERT_NE(resume, nullptr);
    const Vector2 press = Centre(*resume);
    // The file's press lands on the button on this screen.
    EXPECT_NEAR(press.x, 960.f, resume->rect.width / 2);
    EXPECT_NEAR(press.y, 440.f, resume->rect.height / 2);
    EXPECT_TRUE(ReadFiles(dataDir) == filesWhenLeaving);

    RunUntil(12.55f, &away);
    EXPECT_TRUE(away.finished());
    EXPECT_EQ(Summary(), expected);
    EXPECT_TRUE(ReadFiles(dataDir) == expectedFiles);
}

TEST_F(Level01Away, LeavingDuringADragPausesWithoutAShotAndTheNextDragShoots) {
    RunUntil(3.2f);
    ASSERT_TRUE(GameController::IsPlaying());
    const int arrows = game().arrowsRemaining();
    engine->PushPointer({PointerEvent::Type::Down, PointerDevice::Mouse, {400.f, 540.f}});
    Step();
    for (float x = 380.f; x >= 240.f; x -= 20.f) {
        engine->PushPointer({PointerEvent::Type::Move, PointerDevice::Mouse, {x, 560.f}});
        Step();
    }
    engine->PushAppEvent(AppEvent::Background);
    RunUntil(8.f);
    engine->PushAppEvent(AppEvent::Foreground);
    RunUntil(9.f);
    EXPECT_EQ(game().state(), State::PAUSED);
    EXPECT_EQ(game().arrowsRemaining(), arrows);  // nothing was shot
    const UiElement* resume = Visible("ResumeGame");
    ASSERT_NE(resume, nullptr);
    Press(Centre(*resume));
    EXPECT_EQ(game().state(), State::PLAYING);

    engine->PushPointer({PointerEvent::Type::Down, PointerDevice::Mouse, {400.f, 540.f}});
    Step();
    for (float x = 380.f; x >= 240.f; x -= 20.f) {
        engine->PushPointer({PointerEvent::Type::Move, PointerDevice::Mouse, {x, 560.f}});
        Step();
    }
    engine->PushPointer({PointerEvent::Type::Up, PointerDevice::Mouse, {240.f, 560.f}});
    RunUntil(10.f);
    EXPECT_EQ(game().arrowsRemaining(), arrows - 1);
}

TEST_F(Level01Away, LeavingDuringTheCountdownHoldsItWhereItWasWithoutThePausePanel) {
    RunUntil(1.f);
    ASSERT_EQ(game().state(), State::LOADING);
    const std::string shown = game().countDownText->text;
    const float before = GameTime::sinceStart();
    engine->PushAppEvent(AppEvent::Background);
    RunUntil(20.f);
    engine->PushAppEvent(AppEvent::Foreground);
    Step();
    EXPECT_EQ(game().state(), State::LOADING);
    EXPECT_EQ(game().countDownText->text, shown);
    EXPECT_FLOAT_EQ(GameTime::sinceStart(), before);
    EXPECT_EQ(Visible("ResumeGame"), nullptr);
    RunUntil(23.f);
    EXPECT_EQ(game().state(), State::PLAYING);
}

// Play begins after the frame's ticks, and the pause button shows a frame
// later: the app leaving in between still finds the game in play and pauses it.
TEST_F(Level01Away, LeavingInTheFirstFrameOfPlayPausesIt) {
    while (game().state() != State::PLAYING) Step();
    engine->PushAppEvent(AppEvent::Covered);
    Step();
    engine->PushAppEvent(AppEvent::Uncovered);
    Step();
    EXPECT_EQ(game().state(), State::PAUSED);
    EXPECT_NE(Visible("ResumeGame"), nullptr);
}

TEST_F(Level01Away, LeavingInTheFrameThatSavesTheWinLosesNothing) {
    // Find the frame that saves the win, then leave in that very frame.
    ReplayPlayer straight = Replay("level01_centre_hits.jsonl");
    long frames = 0;
    while (game().state() != State::FINISHED && frames < 1200) {
        Step(&straight);
        ++frames;
    }
    ASSERT_EQ(game().state(), State::FINISHED);
    const auto won = ReadFiles(dataDir);

    StartLevel01();
    ReplayPlayer again = Replay("level01_centre_hits.jsonl");
    for (long i = 1; i < frames; ++i) Step(&again);
    const auto before = ReadFiles(dataDir);
    engine->PushAppEvent(AppEvent::Background);
    for (int i = 0; i < 120; ++i) Step(&again);
    EXPECT_TRUE(ReadFiles(dataDir) == before);  // a kill now finds whole files
    engine->PushAppEvent(AppEvent::Foreground);
    Step();
    // The game was still in play when it left, so it waits for the player.
    ASSERT_EQ(game().state(), State::PAUSED);
    const UiElement* resume = Visible("ResumeGame");
    ASSERT_NE(resume, nullptr);
    Press(Centre(*resume));
    for (int i = 0; i < 5 && game().state() != State::FINISHED; ++i) Step();
    EXPECT_EQ(game().state(), State::FINISHED);
    EXPECT_TRUE(ReadFiles(dataDir) == won);
}

}  // namespace
