// The ways out of a level scene: level select, restart and next level, each
// from a paused game, with the time scale set back to 1 where it must be.

#include <functional>
#include <string>

#include "tests/play/PlayFixture.h"

namespace {

class NavigationTest : public PlayTest {
protected:
    // Pauses a level game, takes the way out and returns the scene it led to.
    std::string Leave(const std::function<void(GameController&)>& action) {
        Scenes::Register("SelectLevel", [] { SceneObject::Create("Select"); });
        Scenes::Register("NextPlayLevel", [] { SceneObject::Create("Next"); });
        Load({.timeLimit = 30});
        RunUntilPlaying();
        level().nextLevelName = "NextPlayLevel";
        game().goldEarned = 12;
        game().PauseGame();
        action(game());
        scaleAfter = GameTime::scale();
        GameTime::SetScale(1.f);
        Frames(64 * 2);  // the load and the fade
        return Scenes::activeScene()->name();
    }

    float scaleAfter = 0.f;
};

}  // namespace

TEST_F(NavigationTest, HomeGoesToLevelSelectWithTimeRunning) {
    EXPECT_EQ(Leave([](GameController& g) { g.GoHome(); }), "SelectLevel");
    EXPECT_EQ(scaleAfter, 1.f);
}

TEST_F(NavigationTest, RestartReloadsTheLevelWithFreshCounters) {
    EXPECT_EQ(Leave([](GameController& g) { g.RestartGame(); }), "PlayLevel");
    EXPECT_EQ(scaleAfter, 1.f);
    EXPECT_EQ(game().goldEarned, 0);
    EXPECT_EQ(state(), GameController::GState::LOADING);
}

TEST_F(NavigationTest, NextLevelHidesTheFinishedPanelAndLoadsTheNextScene) {
    EXPECT_EQ(Leave([](GameController& g) {
                  g.gameFinishedPanel->SetActive(true);
                  g.NextLevel();
                  EXPECT_FALSE(g.gameFinishedPanel->isActive());
              }),
              "NextPlayLevel");
}
