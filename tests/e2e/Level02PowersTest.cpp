// Level02 played from replays whose presses are placed on the buttons the UI
// lists (as `archery --headless --ui` prints them): every power button once,
// and a ghost arrow shot into the bird followed by the second-chance video.

#include <string>
#include <vector>

#include "ads/WatchVideo.h"
#include "core/headless/Replay.h"
#include "play/Summary.h"
#include "tests/powers/LevelSceneFixture.h"

namespace {

class Level02Powers : public LevelSceneTest {
protected:
    // Replay lines written in the file format, parsed back as a player reads them.
    void Add(float t, const char* type, Vector2 at) {
        char line[128];
        std::snprintf(line, sizeof line, "{\"t\": %.3f, \"type\": \"%s\", \"x\": %.0f, \"y\": %.0f}\n", double(t),
                      type, double(at.x), double(at.y));
        replay += line;
    }
    void TapAt(float t, const std::string& name) {
        const UiElement* e = Visible(name);
        ASSERT_NE(e, nullptr) << name << " is not on screen";
        const Vector2 centre{e->rect.x + e->rect.width * 0.5f, e->rect.y + e->rect.height * 0.5f};
        Add(t, "down", centre);
        Add(t + 0.05f, "up", centre);
    }
    // A full pull from the left half, aimed a little up.
    void DragAt(float t, float aimDown) {
        Add(t, "down", {400.f, 540.f});
        Add(t + 0.03f, "move", {320.f, 540.f + aimDown * 0.5f});
        Add(t + 0.06f, "move", {240.f, 540.f + aimDown});
        Add(t + 0.3f, "up", {240.f, 540.f + aimDown});
    }
    // Plays the lines added since the last call, up to `until` seconds of run time.
    void Play(float until) {
        std::vector<ReplayEvent> events;
        std::string error;
        ASSERT_TRUE(ReplayFile::Parse(replay, &events, &error)) << error;
        replay.clear();
        player = std::make_unique<ReplayPlayer>(std::move(events));
        while (GameTime::realSinceStart() < until) {
            for (const PointerEvent& e : player->Due(GameTime::realSinceStart() + kDt)) engine->PushPointer(e);
            Frames(1);
        }
    }
    // From the countdown's end: a ghost arrow, which passes the blocker, shot
    // at the bird. The aim is searched, so that the test follows the level's
    // layout; each try is a fresh start of the level.
    bool ShootTheBird(AdsMode mode) {
        for (float aimDown = 20.f; aimDown <= 60.f; aimDown += 1.f) {
            engine.reset();
            AdsService::Reset();
            AdsService::SetMode(mode);
            BowController::curretArrow = nullptr;
            GameMaster::isGameReady = false;
            TargetController::inSlowMotion = TargetController::inFreeze = TargetController::inShield = false;
            AnimalController::inShield = false;
            DataManager::GetInstance().SavePowersData(DataManager::DefaultPowers());  // ghosts for every try
            Start();
            const float t0 = GameTime::realSinceStart();
            TapAt(t0 + 0.2f, "ghostArrowButton");
            DragAt(t0 + 0.6f, aimDown);
            Play(t0 + 3.f);
            if (state() == GameController::GState::PAUSED) return true;
        }
        return false;
    }

    std::string replay;
    std::unique_ptr<ReplayPlayer> player;
};

TEST_F(Level02Powers, EachPowerButtonPressedOnceSpendsOneOfEachInThePowersFile) {
    Start();
    const PowersData before = Saved();
    const float t0 = GameTime::realSinceStart();
    const char* buttons[] = {"ghostArrowButton", "slowMotionButton", "targetsShieldButton", "freezeAllButton",
                             "centerShootButton"};
    for (int i = 0; i < 5; ++i) TapAt(t0 + 0.2f + 0.3f * float(i), buttons[i]);
    Play(t0 + 2.5f);

    const PowersData after = Saved();
    EXPECT_EQ(after.ghostArrowCount, before.ghostArrowCount - 1);
    EXPECT_EQ(after.slowMotionCount, before.slowMotionCount - 1);
    EXPECT_EQ(after.targetsShieldCount, before.targetsShieldCount - 1);
    EXPECT_EQ(after.freezeAllCount, before.freezeAllCount - 1);
    EXPECT_EQ(after.centerShootCount, before.centerShootCount - 1);
    // The summary line reports the same saved counts.
    const nlohmann::json powers = LevelSummary().at("powers");
    EXPECT_EQ(powers.at("ghostArrow"), after.ghostArrowCount);
    EXPECT_EQ(powers.at("centerShoot"), after.centerShootCount);
    EXPECT_EQ(game().centerShoot, 1);  // the centre shot counted
    EXPECT_TRUE(TargetController::inShield && TargetController::inFreeze && TargetController::inSlowMotion);
}

TEST_F(Level02Powers, ABirdHitThenAWatchedVideoLetsPlayGoOn) {
    ASSERT_TRUE(ShootTheBird(AdsMode::Finish)) << "no aim reaches the bird";
    ASSERT_NE(Visible("watchVideoButton"), nullptr);
    EXPECT_EQ(Visible("watchVideoButton")->text, "second chance");
    const float t = GameTime::realSinceStart();
    TapAt(t + 0.1f, "watchVideoButton");
    Play(t + 3.f);
    EXPECT_EQ(state(), GameController::GState::PLAYING);
    EXPECT_NE(Scenes::activeScene()->Find("Bird"), nullptr);
    EXPECT_EQ(Visible("watchVideoButton"), nullptr);
}

TEST_F(Level02Powers, WithFailingAdsTheOfferSaysSoAndTheGameEnds) {
    ASSERT_TRUE(ShootTheBird(AdsMode::Fail)) << "no aim reaches the bird";
    float t = GameTime::realSinceStart();
    TapAt(t + 0.1f, "watchVideoButton");
    Play(t + 0.5f);
    const UiElement* status = Visible("videoStatusText");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text, "sorry, no video found");
    EXPECT_EQ(state(), GameController::GState::OVER);
    t = GameTime::realSinceStart();
    TapAt(t + 0.1f, "closeButton");
    Play(t + 0.5f);
    EXPECT_NE(Visible("Restart"), nullptr);  // the game-over panel's way on
    EXPECT_EQ(state(), GameController::GState::OVER);
}

}  // namespace
